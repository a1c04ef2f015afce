// SPDX-License-Identifier: GPL-3.0-or-later
// One 16-byte BC3 (DXT5) block to its 4 x 4 pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvex {

// Decodes the 16 bytes at `block` into 4 rows of 4 pixels of red, green, blue and alpha, the
// top row at `out` and each next row `stride` bytes after the one above.
//
// Bytes 0 to 7 are the alpha block: two endpoints a and b, then 16 indices of 3 bits (pixel 0
// lowest). a above b gives six values between them, (7 - i) a + i b over 7; otherwise four,
// (5 - i) a + i b over 5, then 0 and 255. Bytes 8 to 15 are a colour block of four colours
// whatever the order of its endpoints: two RGB 5:6:5 endpoints (each channel widened by
// repeating its top bits), two colours between them at a third and two thirds, then 16 indices
// of 2 bits. Values between are rounded down, as libsquish does.
void decode_bc3_block(const std::uint8_t* block, std::uint8_t* out, std::size_t stride);

}  // namespace morvex
