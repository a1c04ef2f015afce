// SPDX-License-Identifier: GPL-3.0-or-later
// Profile strings in an ini file, as GetPrivateProfileStringA and WritePrivateProfileStringA
// read and write them.
//
// Section and key names match without regard to case; a value is kept as written (a backslash
// stays one backslash), blanks around it are trimmed on read and one pair of matching quotes
// around it is stripped on read. Writing changes or adds the one line and keeps every other
// section, key and comment; lines end in CR LF. On Windows the real calls do the work;
// elsewhere the portable reader and writer below, which replace the file through a temporary
// file beside it, so a failed write leaves the old file whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "library/base/result.h"

namespace platform {

// The ini file of Morvex: ".\morvex.ini", in the current working folder (Windows text).
inline constexpr std::string_view kMorvexIniFile = ".\\morvex.ini";

// The size of the buffer handed to GetPrivateProfileStringA: values are cut to one less.
inline constexpr std::size_t kProfileBufferSize = 1024;

// The value of section/key in the ini file at `path` (a native path), or `default_value` when
// the file, the section or the key is missing or the file cannot be read. At most
// buffer_size - 1 characters are returned.
std::string read_profile_string(const std::string& path, std::string_view section,
                                std::string_view key, std::string_view default_value,
                                std::size_t buffer_size = kProfileBufferSize);

// Writes section/key = value into the ini file at `path` (a native path), creating the file or
// the section when missing. A failure names the file; the old file is then left unchanged.
morvex::Status write_profile_string(const std::string& path, std::string_view section,
                                    std::string_view key, std::string_view value);

// The text functions under the portable reader and writer.

// The value of section/key in ini text (quotes stripped, blanks trimmed, not cut), or nothing.
std::optional<std::string> profile_value_in_text(std::string_view text, std::string_view section,
                                                 std::string_view key);

// The ini text with section/key set to value; every other line kept, all lines ending in CR LF.
std::string profile_text_with_value(std::string_view text, std::string_view section,
                                    std::string_view key, std::string_view value);

}  // namespace platform
