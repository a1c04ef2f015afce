// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds' own formats, 24 and 23, as RGBA pictures with the alpha the game draws them with.
//
// Fully transparent pixels are transparent black (0, 0, 0, 0) whatever their palette entry.
// Sizes outside image_size_allowed() give an empty picture, complete == false; the data is
// never read past its end and the palette never outside its entries (an index past it reads
// as black).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "library/pixels/colour.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

// Format 24: red, green, blue of the pixel's palette entry and its shade byte as alpha;
// palette index 0 is transparent. Data shorter than width * height * 2 leaves the rest
// transparent and complete false.
DecodedRgba decode_two_byte_rgba(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette);

// Format 23, read as the display decoder reads it (row_run_codec.h): skipped and undrawn
// pixels transparent, run pixels with their alpha byte, byte-run pixels opaque. complete as
// there: height op counts and the final 0 read.
DecodedRgba decode_row_run_rgba(int width, int height, std::span<const std::uint8_t> data,
                                const Palette& palette);

// Each of the 256 indices as a pixel of an RgbaImage, its four bytes read as one number in
// memory order: red, green, blue of the palette entry and an opaque alpha; opaque black past
// the palette. Entry 0 is all zero when index 0 is transparent. For the RGBA decoders of the
// palette formats.
using RgbaTable = std::array<std::uint32_t, 256>;
RgbaTable rgba_table(const Palette& palette, bool index0_transparent);

}  // namespace morvex
