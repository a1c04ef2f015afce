// SPDX-License-Identifier: GPL-3.0-or-later
// Where an installed program keeps what it writes.
//
// A program run from its build or unpacked folder keeps its working files beside itself, as
// always: "OutPut", "Input" and SHIP.tmp in the program folder, morvex.ini in the current
// folder. An installed program (cmake --install, the Debian package) lives in PREFIX/bin with
// its data in PREFIX/share/morvex/ and never writes into PREFIX: its working folder is the
// user's data folder (~/.local/share/Morvex 0.72b/) and its morvex.ini is in the user's config
// folder (~/.config/Morvex 0.72b/morvex.ini).
#pragma once

#include <string>

namespace platform {

struct InstallLayout {
    // True when the program folder is PREFIX/bin/ beside PREFIX/share/morvex/Help.txt.
    bool installed = false;
    // Where Help.txt is: the program folder, or PREFIX/share/morvex/ when installed.
    std::string data_folder;
    // Where the working files go; ends in a separator.
    std::string working_folder;
    // The ini file: ".\morvex.ini" (the current folder), or the user's config folder's.
    std::string ini_file;
};

// The layout of a program in program_folder (native, ending in a separator) named
// application_name ("Morvex 0.72b"). The user's folders are created when installed.
InstallLayout install_layout(const std::string& program_folder,
                             const std::string& application_name);

// The user's config folder of the program of that name, ending in a separator: Windows
// %APPDATA%\NAME\, elsewhere $XDG_CONFIG_HOME/NAME/ or ~/.config/NAME/. Empty when the
// environment names no home.
std::string user_config_folder(const std::string& application_name);

}  // namespace platform
