// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one value out of a Wine registry file (system.reg), as plain text.
//
// Wine keeps HKEY_LOCAL_MACHINE in "$WINEPREFIX/system.reg": a header line
// "WINE REGISTRY Version 2", then blocks of "[Key\\Name] timestamp" followed by value lines
// such as "\"Name\"=\"text\"", "\"Name\"=str(2):\"text\"", "\"Name\"=dword:00000001" or
// "\"Name\"=hex:01,02,\" with continuation lines. Names are written relative to the machine
// key, with backslashes doubled and Wine's escapes in strings.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace platform {

// The value `value_name` (empty for the default value "@") of `key` (Windows text relative to
// HKEY_LOCAL_MACHINE, single backslashes, e.g. "Software\Foo\v1.0"), matched without regard
// to case. A plain or expandable string (not expanded) is a Value, with Wine's escapes undone
// and characters above 127 as UTF-8; any other type is a ReadError; no such key or value is
// Missing.
RegistryText parse_wine_registry_value(std::string_view text, std::string_view key,
                                       std::string_view value_name);

// Undoes Wine's escapes in a name or string (\\ \" \[ \] \n \r \t \a \b \e \f \v, octal
// \NNN and \xNNNN); characters above 127 come out as UTF-8.
std::string unescape_wine_text(std::string_view escaped);

}  // namespace platform
