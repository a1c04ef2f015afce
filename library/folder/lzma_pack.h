// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of a 25C picture packed: 5 bytes of LZMA properties and a raw LZMA stream of the
// format-25 pixels, by the LZMA SDK's encoder (lzma-dev's sources, as the decoder), for
// `pack --format 25C`.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "library/base/result.h"

namespace morvex {

// Fails where the build has no LZMA SDK ("this build encodes no 25C pictures").
Result<std::vector<std::uint8_t>> lzma_pack(std::span<const std::uint8_t> raw);

}  // namespace morvex
