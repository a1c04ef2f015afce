// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder until the folder packer is merged: every folder fails.
#include "library/folder/folder_pack.h"

namespace morvex {

Result<std::vector<std::uint8_t>> pack_folder_bytes(const std::filesystem::path&) {
    return Result<std::vector<std::uint8_t>>::failure("not built yet");
}

}  // namespace morvex
