// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and removing registry values with Windows' own reg.exe, as an installer would, in
// either view of HKEY_LOCAL_MACHINE.
#pragma once

#include <string>

namespace windows_test {

enum class RegistryView { Bits32, Bits64 };

struct RegValue {
    RegistryView view;
    const char* type;  // "REG_SZ", "REG_EXPAND_SZ", "REG_DWORD", ...
    std::string data;  // as reg.exe's /d takes it
};

inline constexpr char kGameKey[] =
    "SOFTWARE\\LucasArts Entertainment Company LLC\\X-Wing Alliance\\v1.0";

// reg add "HKLM\<key>" /v <name> /t <type> /d <data> /f /reg:32|64; true when reg.exe succeeded.
bool reg_add(const std::string& key, const std::string& name, const RegValue& value);

// Deletes the key (which has no subkeys) from both views, in this process (RegDeleteKeyExA),
// which is much quicker than starting reg.exe; a key that is not there is no failure.
void delete_key_everywhere(const std::string& key);

// Whether the key exists in the 32-bit or the 64-bit view.
bool key_exists_in_either_view(const std::string& key);

// Removes the key from both views when made and again when destroyed.
class CleanRegistryKey {
  public:
    explicit CleanRegistryKey(std::string key);
    ~CleanRegistryKey();
    CleanRegistryKey(const CleanRegistryKey&) = delete;
    CleanRegistryKey& operator=(const CleanRegistryKey&) = delete;

  private:
    std::string key_;
};

}  // namespace windows_test
