// SPDX-License-Identifier: GPL-3.0-or-later
// The 32-bit pictures of format 25: raw (colour count 0) and LZMA-compressed (25C, colour
// count 1).
//
// Raw: width x height pixels of four bytes, blue, green, red, alpha, rows from the top, no
// terminator. 25C: 5 bytes of LZMA properties (lc/lp/pb byte, dictionary size) followed by a
// raw LZMA stream that unpacks to the raw pixels. Sizes outside image_size_allowed() give an
// empty picture; data that ends early, or a stream that does not unpack to the whole picture,
// leaves the rest transparent black and complete false; the stream is never unpacked past the
// picture's bytes (library/codecs/lzma_unpack.h).
#pragma once

#include <cstdint>
#include <span>

#include "library/pixels/rgba_image.h"

namespace morvex {

DecodedRgba decode_bgra32(int width, int height, std::span<const std::uint8_t> data);

// Built without the LZMA SDK (MORVEX_HAVE_LZMA undefined) this gives an empty picture, complete
// false, whatever the data.
DecodedRgba decode_lzma32(int width, int height, std::span<const std::uint8_t> data);

}  // namespace morvex
