// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/text_case.h"
#include "platform/windows_path.h"
#include "platform/wine_registry_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {

#ifdef _WIN32

// One view of the registry: KEY_WOW64_32KEY or KEY_WOW64_64KEY.
RegistryText read_in_view(const std::string& key, const std::string& value_name, REGSAM view) {
    HKEY handle = nullptr;
    const LONG opened =
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | view, &handle);
    if (opened == ERROR_FILE_NOT_FOUND) {
        return {RegistryOutcome::Missing, {}};
    }
    if (opened != ERROR_SUCCESS) {
        return {RegistryOutcome::ReadError, {}};
    }
    RegistryText result{RegistryOutcome::ReadError, {}};
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer asks for the size alone, in bytes, which the loop below uses for its
    // first buffer.
    LONG queried = RegQueryValueExA(handle, value_name.c_str(), nullptr, &type, nullptr, &size);
    std::vector<char> data;
    // The value can grow between the size query and the read. ERROR_MORE_DATA then leaves the new
    // size in size, and the next round reads into a larger buffer.
    while (queried == ERROR_SUCCESS || queried == ERROR_MORE_DATA) {
        data.assign(static_cast<std::size_t>(size) + 1, '\0');
        queried = RegQueryValueExA(handle, value_name.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(data.data()), &size);
        if (queried == ERROR_SUCCESS) {
            break;
        }
    }
    if (queried == ERROR_FILE_NOT_FOUND) {
        result = {RegistryOutcome::Missing, {}};
    } else if (queried == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // The registry may hold a string without its terminating NUL, so one is added before data
        // is read as a C string. If the stored text has its own, the copy ends at that one and the
        // result is the same.
        data.resize(size);
        data.push_back('\0');
        result = {RegistryOutcome::Value, std::string(data.data())};
    }
    RegCloseKey(handle);
    return result;
}

#else

// Wine keeps the 32-bit view of HKLM\Software under Software\Wow6432Node in a 64-bit prefix.
std::string wow6432_key(std::string_view key) {
    constexpr std::string_view software = "Software\\";
    // An empty result tells the caller that the key lies outside Software and has no redirected
    // form.
    if (!starts_with_ignoring_case(key, software)) {
        return {};
    }
    // The caller's own spelling of the first part is kept: "SOFTWARE\Foo" becomes
    // "SOFTWARE\Wow6432Node\Foo".
    return std::string(key.substr(0, software.size())) + "Wow6432Node\\" +
           std::string(key.substr(software.size()));
}

#endif

}  // namespace

RegistryText read_local_machine_string(std::string_view key, std::string_view value_name) {
#ifdef _WIN32
    const std::string key_text(key);
    const std::string name_text(value_name);
    RegistryText result = read_in_view(key_text, name_text, KEY_WOW64_32KEY);
    // Only Missing leads on to the 64-bit view; a ReadError from the 32-bit view is the final
    // answer.
    if (result.outcome == RegistryOutcome::Missing) {
        result = read_in_view(key_text, name_text, KEY_WOW64_64KEY);
    }
    return result;
#else
    const std::string file = wine_prefix_folder() + "/system.reg";
    const std::optional<std::string> bytes = read_file_bytes(file);
    if (!bytes) {
        std::error_code error;
        // No system.reg counts as no value, but a file that exists and cannot be read is a
        // ReadError, as is a failed existence check. settle_folders() depends on the difference:
        // it writes to the ini file after Missing and leaves it alone after ReadError.
        const bool missing = !std::filesystem::exists(file, error) && !error;
        return {missing ? RegistryOutcome::Missing : RegistryOutcome::ReadError, {}};
    }
    const std::string& text = *bytes;
    if (const std::string redirected = wow6432_key(key); !redirected.empty()) {
        RegistryText result = parse_wine_registry_value(text, redirected, value_name);
        // As on Windows, a value found here with the wrong type ends the search.
        if (result.outcome != RegistryOutcome::Missing) {
            return result;
        }
    }
    return parse_wine_registry_value(text, key, value_name);
#endif
}

RegistryText read_game_executable_entry() {
    return read_local_machine_string(
        "SOFTWARE\\LucasArts Entertainment Company LLC\\X-Wing Alliance\\v1.0", "Executable");
}

}  // namespace platform
