// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/startup_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ini_file.h"
#include "platform/windows_path.h"

namespace platform {

namespace {

// Settles the program folder and the game folder from sources passed in as functions.
// settle_folders() takes the ini text first, turns to the registry when that text is too short,
// and derives the native game folder last, from whichever text was kept. system_startup_sources()
// binds those functions to the ini file and the registry, and create_working_folders() is a
// separate step for the program folder.
constexpr std::string_view kFoldersSection = "Folders";
constexpr std::string_view kGameFolderKey = "XWingAlliance";

// A game folder of this many characters or fewer (empty, or a bare drive root such as "C:\")
// is not taken from the ini file.
constexpr std::size_t kShortestIniFolder = 4;

std::string ending_in_separator(std::string path) {
    // An empty path stays empty, since a separator alone would name the root folder.
    if (!path.empty() && path.back() != native_separator()) {
        path += native_separator();
    }
    return path;
}

std::string program_folder_of(std::string executable_path) {
#ifdef _WIN32
    // Windows accepts both separators, so they are made alike before the single search below.
    std::replace(executable_path.begin(), executable_path.end(), '/', '\\');
#endif
    const std::size_t last = executable_path.find_last_of(native_separator());
    return last == std::string::npos ? std::string() : executable_path.substr(0, last + 1);
}

}  // namespace

std::string game_folder_from_executable(std::string_view executable_path) {
    // The ':' covers a path without a backslash: "C:game.exe" gives "C:". A bare file name gives
    // an empty folder.
    const std::size_t last = executable_path.find_last_of("\\:");
    return last == std::string_view::npos ? std::string()
                                          : std::string(executable_path.substr(0, last + 1));
}

StartupFolders settle_folders(const StartupSources& sources) {
    StartupFolders folders;
    folders.program_folder = program_folder_of(sources.executable_path);
    folders.game_folder_text = sources.read_ini();
    if (folders.game_folder_text.size() < kShortestIniFolder) {
        const RegistryText entry = sources.read_registry();
        if (entry.outcome == RegistryOutcome::ReadError) {
            folders.game_folder_text.clear();
        } else {
            // "C:\Games\XWA\XWingAlliance.exe" gives "C:\Games\XWA\". After Missing the entry's
            // text is empty, so an empty folder is stored.
            folders.game_folder_text = game_folder_from_executable(entry.text);
            (void)sources.write_ini(folders.game_folder_text);  // a failure is not reported
        }
    }
    if (folders.has_game_folder()) {
        folders.game_folder = ending_in_separator(native_path(folders.game_folder_text));
    }
    return folders;
}

StartupSources system_startup_sources(std::string executable_path, std::string ini_file) {
    StartupSources sources;
    sources.executable_path = std::move(executable_path);
    // Converted once and captured by value below, so the functions stay valid after this call and
    // use the same file.
    const std::string ini = native_path(ini_file);
    sources.read_ini = [ini] {
        return read_profile_string(ini, kFoldersSection, kGameFolderKey, "", kProfileBufferSize);
    };
    sources.read_registry = [] { return read_game_executable_entry(); };
    sources.write_ini = [ini](const std::string& text) {
        return write_profile_string(ini, kFoldersSection, kGameFolderKey, text);
    };
    return sources;
}

void create_working_folders(const std::string& program_folder) {
    for (const std::string_view name : {kOutputFolder, std::string_view("Input")}) {
        std::error_code ignored;
        // A folder that already exists is not an error here. Elsewhere than on Windows,
        // native_path() also finds one spelled "output", so no second folder is made beside it.
        std::filesystem::create_directory(native_path(program_folder + std::string(name)), ignored);
    }
}

}  // namespace platform
