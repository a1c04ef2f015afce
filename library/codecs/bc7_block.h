// SPDX-License-Identifier: GPL-3.0-or-later
// One 16-byte BC7 block to its 4 x 4 pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvex {

inline constexpr int kBlockPixelBytes = 4 * 4 * 4;

// Decodes the 16 bytes at `block` into 4 rows of 4 pixels of red, green, blue and alpha, the
// top row at `out` and each next row `stride` bytes after the one above. A block of no mode
// (first byte 0) gives transparent black.
void decode_bc7_block(const std::uint8_t* block, std::uint8_t* out, std::size_t stride);

}  // namespace morvex
