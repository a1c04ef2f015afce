// SPDX-License-Identifier: GPL-3.0-or-later
#include "reg_exe.h"

#include <windows.h>

#include "windows_process.h"

namespace windows_test {

namespace {

// Writes, deletes and looks up keys under HKEY_LOCAL_MACHINE for the tests, naming the registry
// view each time. Additions start reg.exe and wait for its exit code, while deletions and lookups
// call the registry API directly.
const char* view_switch(RegistryView view) {
    return view == RegistryView::Bits32 ? " /reg:32" : " /reg:64";
}

}  // namespace

bool reg_add(const std::string& key, const std::string& name, const RegValue& value) {
    const auto exit_code =
        run_and_wait("reg.exe add " + quoted("HKLM\\" + key) + " /v " + quoted(name) + " /t " +
                     value.type + " /d " + quoted(value.data) + " /f" + view_switch(value.view));
    return exit_code == 0ul;
}

void delete_key_everywhere(const std::string& key) {
    // Windows can keep separate copies of a key for 32-bit and 64-bit programs, so clearing one
    // view could leave the other behind.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
    }
}

bool key_exists_in_either_view(const std::string& key) {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY handle = nullptr;
        // A key that cannot be opened for any reason, denied access included, counts as absent.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | view, &handle) ==
            ERROR_SUCCESS) {
            RegCloseKey(handle);
            return true;
        }
    }
    return false;
}

CleanRegistryKey::CleanRegistryKey(std::string key) : key_(std::move(key)) {
    delete_key_everywhere(key_);
}

CleanRegistryKey::~CleanRegistryKey() {
    delete_key_everywhere(key_);
}

}  // namespace windows_test
