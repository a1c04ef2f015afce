// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers that several pictures imported at once are added under: each picture gets the
// next number that the kind's rules take and that no entry of the library holds, and no two
// pictures get the same. A picture left without one (the range is used up) gets nothing; the
// library window then adds none of them.
//
// HULL, MAP and SHIP count from one start (the number spin's value) in the kind's steps;
// BATTLE/MISSION counts each kind of picture on its own, from that kind's suggestion.
//
// Plain C++: the library windows' Import of several files uses it.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "library/kinds/library_kinds.h"
#include "library/kinds/mission_picture_kinds.h"

namespace morvex {

// HULL, MAP and SHIP: from start, raised to the first of the range and onto its steps, one step
// at a time past the stored numbers in used (HULL and MAP by 100, SHIP the next free group).
// count numbers, in order; nothing for each picture once the range is used up.
std::vector<std::optional<int>> suggest_numbers(const NumberRange& numbers, int start,
                                                const std::set<int>& used, std::size_t count);

// BATTLE/MISSION: each picture by its size (battle, mission or small mission picture), counting
// on from its kind's suggestion (one more than the largest number of the kind in the library)
// past the image ids in used_ids. Picture numbers, not image ids; nothing for a picture of none
// of the three sizes, or once its kind has no number left.
std::vector<std::optional<int>> suggest_mission_numbers(
    const mission_pictures::LargestNumbers& largest, const std::set<int>& used_ids,
    const std::vector<PictureSize>& sizes);

}  // namespace morvex
