// SPDX-License-Identifier: GPL-3.0-or-later
// The block-compressed pictures of format 25: BC3, BC5 and BC7.
//
// The picture is covered by blocks of 4 x 4 pixels over its size rounded up to multiples of 4,
// rows of blocks from the top, 16 bytes a block; pixels of a block outside the picture are
// dropped. Common rules: sizes outside image_size_allowed() give an empty picture, complete ==
// false; data shorter than the blocks need decodes the whole blocks it holds, the rest of the
// picture stays transparent black and complete is false; data past the blocks is ignored.
#pragma once

#include <cstdint>
#include <span>

#include "library/pixels/rgba_image.h"

namespace morvex {

inline constexpr std::uint64_t kBlockBytes = 16;

// Bytes of the blocks that cover a picture of the size: 16 a block.
std::uint64_t block_data_size(int width, int height);

// BC3 (DXT5): an interpolated alpha block, then a BC1 colour block.
DecodedRgba decode_bc3(int width, int height, std::span<const std::uint8_t> data);

// BC5: two interpolated single-channel blocks, red then green; blue 0, alpha 255.
DecodedRgba decode_bc5(int width, int height, std::span<const std::uint8_t> data);

// BC7: the eight modes of the format; a block of no mode (first byte 0) decodes as transparent
// black.
DecodedRgba decode_bc7(int width, int height, std::span<const std::uint8_t> data);

}  // namespace morvex
