// SPDX-License-Identifier: GPL-3.0-or-later
// The folder of the running morvex-cli: the CLI's stand-in for Morvex's program folder.
#pragma once

#include <string>

namespace morvex::cli {

// The folder that holds the morvex-cli executable, ending in the native separator; when the
// system cannot tell, the current folder (".", with the separator).
std::string program_folder();

// Where a SHIP import copies the library first: "SHIP.tmp" in the program folder, or, when that
// folder takes no new file, in Morvex's user data folder (the one Morvex itself falls back to).
std::string ship_copy_path();

}  // namespace morvex::cli
