// SPDX-License-Identifier: GPL-3.0-or-later
// Where the copy of a SHIP library taken before each Add goes.
//
// "SHIP.tmp" in the program folder when that folder takes a new file; otherwise (an installed
// copy run by a user who may not write there) "SHIP.tmp" in the user's data folder, which is
// created when missing.
#pragma once

#include <string>

namespace morvex {

inline constexpr char kShipCopyName[] = "SHIP.tmp";

// The path of the copy. Both folders end in a separator (or are empty).
std::string ship_copy_path(const std::string& program_folder, const std::string& user_data_folder);

// The user's data folder of the program of that name, ending in a separator, as Qt's
// AppLocalDataLocation names it: Windows %LOCALAPPDATA%\NAME\, elsewhere
// $XDG_DATA_HOME/NAME/ or ~/.local/share/NAME/. Empty when the environment names no home.
std::string user_data_folder(const std::string& application_name);

}  // namespace morvex
