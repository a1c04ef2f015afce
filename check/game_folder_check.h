// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a game folder as the game reads it and reports what the game would not read as meant:
// resdata.txt (resdata_check.h), each library it lists (library_check.h), the HULL and MAP ids
// and the craft numbers of the executable (craft_numbers_check.h), and shiplist.txt
// (shiplist_check.h). Nothing in the folder is changed.
#pragma once

#include <functional>
#include <string>

#include "check/findings.h"

namespace morvex::check {

// Told before each library that resdata.txt lists and after the last: how many are checked, of
// how many. Returning false stops the check there; the findings then hold what was found until
// then.
using CheckProgress = std::function<bool(int done, int total)>;

// `folder` is a native path.
Findings check_game_folder(const std::string& folder, const CheckProgress& progress = {});

}  // namespace morvex::check
