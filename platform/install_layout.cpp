// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/install_layout.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/io/ship_copy.h"
#include "platform/windows_path.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Works out where a program finds its data and keeps its files, from the folder it runs in and the
// environment. install_layout starts with everything in the program's own folder and switches to
// the installed layout only when all three lookups succeed. The lookups report failure as an empty
// string, so an unset variable and an empty one count the same.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// PREFIX/share/morvex/ when program_folder is PREFIX/bin/ and Help.txt is installed there.
std::string installed_data_folder(const std::string& program_folder) {
    // The trailing separator matters: the parent of "/usr/bin/" is "/usr/bin", whose filename is
    // "bin", while "/usr/bin" without it would give "/usr" and fail the test.
    fs::path bin = fs::path(program_folder).parent_path();
    if (bin.filename() != "bin") {
        return {};
    }
    const fs::path data = bin.parent_path() / "share" / "morvex";
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as not installed instead of
    // throwing.
    if (!fs::is_regular_file(data / "Help.txt", ec)) {
        return {};
    }
    // Joining an empty name adds the final separator.
    return (data / "").string();
}

}  // namespace

std::string user_config_folder(const std::string& application_name) {
#ifdef _WIN32
    const std::string base = environment("APPDATA");
    return base.empty() ? std::string() : base + "\\" + application_name + "\\";
#else
    std::string base = environment("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = environment("HOME");
        if (home.empty()) {
            return {};
        }
        base = home + "/.config";
    }
    return base + "/" + application_name + "/";
#endif
}

InstallLayout install_layout(const std::string& program_folder,
                             const std::string& application_name) {
    InstallLayout layout;
    layout.data_folder = program_folder;
    layout.working_folder = program_folder;
    layout.ini_file = ".\\morvex.ini";
    const std::string data = installed_data_folder(program_folder);
    const std::string working = morvex::user_data_folder(application_name);
    const std::string config = user_config_folder(application_name);
    // All or nothing, so the layout never mixes installed and local folders.
    if (data.empty() || working.empty() || config.empty()) {
        return layout;
    }
    layout.installed = true;
    layout.data_folder = data;
    layout.working_folder = working;
    layout.ini_file = config + "morvex.ini";
    std::error_code ignored;
    fs::create_directories(fs::path(working), ignored);
    fs::create_directories(fs::path(config), ignored);
    return layout;
}

}  // namespace platform
