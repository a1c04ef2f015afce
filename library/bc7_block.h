// One 16-byte BC7 block to its 4 x 4 pixels.
#pragma once

#include <cstdint>

namespace morvex {

inline constexpr int kBlockPixelBytes = 4 * 4 * 4;

// Decodes the 16 bytes at `block` into 16 pixels of red, green, blue, alpha at `rgba`, rows of
// the block from the top. A block of no mode (first byte 0) gives transparent black.
void decode_bc7_block(const std::uint8_t* block, std::uint8_t* rgba);

}  // namespace morvex
