// SPDX-License-Identifier: GPL-3.0-or-later
// The demo game's Wine prefix, for running the programs elsewhere than Windows: there they find
// the game through a Wine prefix's system.reg ($WINEPREFIX), as Wine keeps the registry.
//
// "wineprefix/system.reg" holds, as Wine writes it for a 32-bit prefix, the game's key
// "Software\LucasArts Entertainment Company LLC\X-Wing Alliance\v1.0" with the string value
// "Executable" = "X:\xwingalliance.exe". The prefix's drive X: is the link
// "wineprefix/dosdevices/x:" to "../..", the game folder itself: the path needs no absolute
// folder, so the same bytes are written wherever the folder lies, and the folder still works
// after it is moved. On Windows, which has drives of its own, no link is made.
#pragma once

#include <string>
#include <string_view>

#include "library/base/result.h"

namespace morvex::demo {

// The prefix folder, relative to the game folder.
inline constexpr std::string_view kWinePrefix = "wineprefix";
// The drive that the prefix maps to the game folder, and the value that names the executable.
inline constexpr std::string_view kGameDrive = "x:";
inline constexpr std::string_view kExecutableEntry = "X:\\xwingalliance.exe";

// The text of system.reg: "\n" line ends, a fixed time stamp.
std::string demo_system_reg();

// Writes the prefix into the game folder `folder` (a native path), replacing an older one.
// Fails with a message naming what could not be written.
Status write_demo_wine_prefix(const std::string& folder);

}  // namespace morvex::demo
