// SPDX-License-Identifier: GPL-3.0-or-later
// Any image entry as an RGBA picture, by the format its record gives (pixel_format.h), with the
// alpha the game uses: for 24 the shade byte (palette entry 0 transparent), for 23 the run
// pixels' alpha byte and skipped pixels transparent, for 7 skipped pixels transparent, for 25
// and the block formats their alpha.
#pragma once

#include "library/container/container.h"
#include "library/container/pixel_format.h"
#include "library/pixels/bitmap.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

// The fewest bytes of pixel data that hold a whole picture of the record's size in the format:
// the 4 x 4 blocks that cover it for BC3, BC5 and BC7, four bytes a pixel for 25. 0 for the
// formats whose data has no fixed length (24, 23, 7, 25C) and for unknown ones. Shorter data is
// refused before anything is decoded (a 4096 x 4096 BC7 entry of 16 bytes makes no picture of
// 64 MB); longer data is taken, the bytes past the picture ignored.
std::uint64_t least_pixel_data(PixelFormat format, const ImageRecord& record);

// Unknown formats, and data shorter than least_pixel_data, give an empty picture, complete ==
// false.
DecodedRgba decode_entry_rgba(const ImageEntry& entry);

// The picture drawn over a background colour as screen pixels (alpha blended).
ScreenImage screen_over(const RgbaImage& image, ScreenPixel background = 0xFF000000u);

}  // namespace morvex
