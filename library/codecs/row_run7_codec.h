// SPDX-License-Identifier: GPL-3.0-or-later
// The row-run encoding with 7-bit counts (image format 7).
//
// Rows from the top; each row is an op count N and N ops. An op byte b >= 0x80 skips b - 0x80
// pixels (transparent); b < 0x80 is followed by b palette indices. The data ends with a 0
// byte. Sizes outside image_size_allowed() give an empty picture; the data is never read past
// its end; pixels falling outside the picture are not drawn; complete is true when height op
// counts and the final 0 were read.
#pragma once

#include <cstdint>
#include <span>

#include "library/pixels/colour.h"
#include "library/pixels/decoded_image.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

// Skipped pixels stay transparent black; drawn pixels are opaque, an index at or past the
// palette's size reading as black.
DecodedRgba decode_row_run7_rgba(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette);

// For BMP export: an 8-bit bitmap whose palette is the entry's extended with black to 256
// entries; skipped pixels take index 0.
Decoded8 decode_row_run7_indexed(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette);

}  // namespace morvex
