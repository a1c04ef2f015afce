// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file without exceptions: the bytes, or nothing when it cannot be read
// (missing, a folder, no permission, a read error).
#pragma once

#include <optional>
#include <string>

namespace platform {

std::optional<std::string> read_file_bytes(const std::string& path);

}  // namespace platform
