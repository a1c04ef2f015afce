// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a string value under HKEY_LOCAL_MACHINE.
//
// On Windows the real registry (the 32-bit view first, then the 64-bit one). Elsewhere the
// Wine prefix's system.reg ($WINEPREFIX, default ~/.wine), under Software\Wow6432Node\... or
// Software\....
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class RegistryOutcome {
    Value,      // a string value (plain or expandable, not expanded) was read
    Missing,    // no such key or value: text is empty
    ReadError,  // the value exists but is not a string, or could not be read
};

struct RegistryText {
    RegistryOutcome outcome = RegistryOutcome::Missing;
    std::string text;  // as stored, Windows text, e.g. "C:\Games\XWA\XWingAlliance.exe"
};

RegistryText read_local_machine_string(std::string_view key, std::string_view value_name);

// The game's own entry: "SOFTWARE\LucasArts Entertainment Company LLC\X-Wing Alliance\v1.0",
// value "Executable".
RegistryText read_game_executable_entry();

}  // namespace platform
