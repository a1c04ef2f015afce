// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/ship_copy.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/io/file_io.h"

namespace morvex {

namespace fs = std::filesystem;

namespace {

// Whether a new file can be made in the folder: one is made and removed again.
bool takes_new_files(const std::string& folder) {
    // The suffix gives the probe its own name, SHIP.tmp.probe, since opening with "wb" would empty
    // an existing SHIP.tmp.
    const std::string probe =
        (folder.empty() ? std::string("./") : folder) + kShipCopyName + ".probe";
    std::FILE* f = open_file_stream(probe, "wb");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    // A failed removal does not change the answer: the folder did take the file.
    std::error_code ignored;
    fs::remove(file_system_path(probe), ignored);
    return true;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string ship_copy_path(const std::string& program_folder, const std::string& user_data_folder) {
    // The probe runs first; with no user data folder to fall back on, the program folder is
    // returned even when it takes no new file.
    if (takes_new_files(program_folder) || user_data_folder.empty()) {
        return program_folder + kShipCopyName;
    }
    std::error_code ignored;
    // The path is returned even if this fails, so a caller must still expect opening it to fail.
    fs::create_directories(file_system_path(user_data_folder), ignored);
    return user_data_folder + kShipCopyName;
}

std::string user_data_folder(const std::string& application_name) {
#ifdef _WIN32
    const std::string base = environment("LOCALAPPDATA");
    // Without this check an empty base would give "\NAME\", a folder at the drive's root.
    return base.empty() ? std::string() : base + "\\" + application_name + "\\";
#else
    std::string base = environment("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = environment("HOME");
        if (home.empty()) {
            return {};
        }
        // HOME=/home/u gives /home/u/.local/share/NAME/.
        base = home + "/.local/share";
    }
    return base + "/" + application_name + "/";
#endif
}

}  // namespace morvex
