// SPDX-License-Identifier: GPL-3.0-or-later
// A library unpacked into a folder of pictures, packed back into the bytes of a library file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "library/result.h"

namespace morvex {

// The bytes that pack would write for the folder.
Result<std::vector<std::uint8_t>> pack_folder_bytes(const std::filesystem::path& dir);

}  // namespace morvex
