// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/demo_wine_prefix.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace morvex::demo {
namespace {

namespace fs = std::filesystem;

// Backslashes doubled and quotes escaped, as Wine writes names and strings.
std::string wine_escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // The escape goes in before the character itself, so X:\xwingalliance.exe comes out as
        // X:\\xwingalliance.exe.
        if (c == '\\' || c == '"') {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

}  // namespace

std::string demo_system_reg() {
    // Held with single backslashes, since wine_escaped doubles them below; the literal lines
    // around it skip that step and must already be in their final form.
    constexpr std::string_view key =
        "Software\\LucasArts Entertainment Company LLC\\X-Wing Alliance\\v1.0";
    return "WINE REGISTRY Version 2\n"
           ";; All keys relative to \\\\Machine\n"
           "\n"
           "#arch=win32\n"
           "\n"
           "[" +
           wine_escaped(key) +
           "] 1765843200\n"
           "#time=1dc6e2d3a1b2c00\n"
           "\"Executable\"=\"" +
           wine_escaped(kExecutableEntry) + "\"\n";
}

Status write_demo_wine_prefix(const std::string& folder) {
    const fs::path prefix = fs::path(folder) / std::string(kWinePrefix);
    const fs::path devices = prefix / "dosdevices";
    std::error_code error;
    // Also makes the prefix folder, which system.reg needs below; folders that already exist are
    // no error.
    fs::create_directories(devices, error);
    if (error) {
        return Status::failure("Cannot create the folder " + devices.string() + ".");
    }
    const fs::path registry = prefix / "system.reg";
    const std::string text = demo_system_reg();
    // Binary mode keeps the "\n" line ends on Windows too.
    std::ofstream out(registry, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    // Closing flushes the buffer, so the one test below catches a failed open, write or flush.
    out.close();
    if (!out) {
        return Status::failure("Cannot write " + registry.string() + ".");
    }
#ifndef _WIN32
    const fs::path drive = devices / std::string(kGameDrive);
    // symlink_status looks at the link itself, so a dangling one is replaced too. A real file or
    // folder of that name stays, and creating the link then fails.
    if (fs::is_symlink(fs::symlink_status(drive, error))) {
        fs::remove(drive, error);
    }
    fs::create_directory_symlink("../..", drive, error);
    if (error) {
        return Status::failure("Cannot make the drive link " + drive.string() + ".");
    }
#endif
    return Status::success();
}

}  // namespace morvex::demo
