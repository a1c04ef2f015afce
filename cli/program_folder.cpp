// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/program_folder.h"

#include <filesystem>
#include <system_error>

#include "library/io/ship_copy.h"
#include "platform/install_layout.h"
#include "platform/version.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace morvex::cli {

namespace {

std::filesystem::path executable_path() {
#ifdef _WIN32
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    return std::filesystem::path(std::string(buffer, length));
#else
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
#endif
}

// Morvex's application name, which names its user data folder.
constexpr const char* kMorvexName = platform::kApplicationTitle;

}  // namespace

std::string ship_copy_path() {
    return morvex::ship_copy_path(program_folder(), morvex::user_data_folder(kMorvexName));
}

std::string program_folder() {
    std::filesystem::path folder = executable_path().parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // An installed morvex-cli keeps SHIP.tmp in the user's data folder, never beside itself.
    return platform::install_layout((folder / "").string(), kMorvexName).working_folder;
}

}  // namespace morvex::cli
