// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers that tie the game's crafts to their pictures, inside the game executable.
//
// For a HULL (group 26000) or MAP (group 14800) table value v, the game's 3D renderer shows
// the (v / 100)-th image, counting from 1, of all images of that group in all listed libraries
// in id order; its software renderer shows image id v itself. The two agree only while those
// ids are exactly 100, 200, 300, ... without a gap.
#pragma once

#include <string>

#include "check/findings.h"
#include "check/library_check.h"

namespace morvex::check {

inline constexpr std::string_view kGameExecutable = "xwingalliance.exe";

// Reads the executable (error when it is not version 2.02), then warns of HULL and MAP ids out
// of step (naming the first and the crafts whose icon the renderers would show differently)
// and of craft numbers that no listed library holds, one warning a number. When those follow
// from a listed library missing or not loaded, `cause` says so ("a listed library is missing
// (error above)") and they are one warning a kind: "110 HULL numbers of crafts are in no listed
// library (first: craft 1 4700, craft 2 4800, craft 3 4900, ...); <cause>".
void check_craft_numbers(const std::string& folder, const HeldNumbers& held,
                         const std::string& cause, Findings& findings);

}  // namespace morvex::check
