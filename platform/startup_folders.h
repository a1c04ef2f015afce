// SPDX-License-Identifier: GPL-3.0-or-later
// The two folders that Morvex settles at start-up, before any window exists.
//
// The program folder is the folder of the running executable. The game folder comes from
// Folders/XWingAlliance in ".\morvex.ini"; when that holds 3 characters or fewer (empty, or a
// bare drive root such as "C:\") the game's registry entry is asked instead, and the folder of
// the executable path it names is written back to the ini file, also when empty. When the
// registry value is not text or cannot be read, the game folder is empty and the ini file is
// left alone. A value from the ini file is used as it stands and never written back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "library/base/result.h"
#include "platform/ini_file.h"
#include "platform/registry.h"

namespace platform {

struct StartupFolders {
    // Native, ending in the native separator, e.g. "/opt/morvex/".
    std::string program_folder;
    // The game folder as stored, Windows text, e.g. "D:\Games\XWA\"; empty when none was found.
    std::string game_folder_text;
    // The game folder as a native prefix ending in the native separator; empty when none was
    // found. Paths are built by appending relative names to it.
    std::string game_folder;

    bool has_game_folder() const { return !game_folder_text.empty(); }
};

// What the folder logic reads and writes, so it can run against stand-ins.
struct StartupSources {
    std::string executable_path;                  // native path of the running program
    std::function<std::string()> read_ini;        // Folders/XWingAlliance, "" when none
    std::function<RegistryText()> read_registry;  // the game's "Executable" entry
    std::function<morvex::Status(const std::string&)> write_ini;  // Folders/XWingAlliance := text
};

// Settles the program folder and the game folder from the given sources, as described at the
// top of this file. A failure to write the ini file is ignored.
StartupFolders settle_folders(const StartupSources& sources);

// The sources of the running program: the ini file (".\morvex.ini" in the current working
// folder, or an installed program's own, platform/install_layout.h) and the real registry (or
// the Wine prefix elsewhere than Windows).
StartupSources system_startup_sources(std::string executable_path,
                                      std::string ini_file = std::string(kMorvexIniFile));

// The folder part of the game's executable path: up to and including the last '\' or ':'.
std::string game_folder_from_executable(std::string_view executable_path);

// The program folder's output folder: created at start-up, and where the library windows export
// their pictures. Names below the program folder are matched without regard to case.
inline constexpr std::string_view kOutputFolder = "OutPut";

// Creates program_folder + kOutputFolder and program_folder + "Input"; failures are ignored.
void create_working_folders(const std::string& program_folder);

}  // namespace platform
