// SPDX-License-Identifier: GPL-3.0-or-later
// shiplist.txt as the game reads it: line i describes craft i; a line whose category is none
// the game knows is skipped (and not counted, so the lines after it describe the wrong
// crafts); a line starting with "*" is skipped but counted; the first empty line ends the
// list; at most 254 lines are read. Each line ends in the icon's rectangle on the icon sheet.
#pragma once

#include <string>
#include <string_view>

#include "check/findings.h"
#include "library/kinds/craft_categories.h"

namespace morvex::check {

// Where the ship list and the icon sheet are looked for, relative to the game folder.
inline constexpr std::string_view kShipListPlaces[] = {"shiplist.txt",
                                                       "Frontres\\Sigilmarks\\shiplist.txt"};
inline constexpr std::string_view kIconSheetPlaces[] = {"Frontres\\Sigilmarks\\licon.bmp",
                                                        "licon.bmp"};

// Nothing to report when the folder holds no ship list.
void check_shiplist(const std::string& folder, Findings& findings);

}  // namespace morvex::check
