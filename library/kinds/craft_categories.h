// SPDX-License-Identifier: GPL-3.0-or-later
// The craft categories that the game knows in shiplist.txt (the second field of a line). The
// game skips a line whose category is none of these.
#pragma once

#include <string_view>

namespace morvex {

inline constexpr std::string_view kCraftCategories[] = {"Fighter",
                                                        "Shuttle/Light Transport",
                                                        "Utility Craft",
                                                        "Container",
                                                        "Freighter/Heavy Transport",
                                                        "Starship",
                                                        "Station",
                                                        "Weapon emplacement",
                                                        "Mine",
                                                        "Satellite/Buoy",
                                                        "Droid"};

}  // namespace morvex
