// Any image entry as an RGBA picture, by the format its record gives (pixel_format.h), with the
// alpha the game uses: for 24 the shade byte (palette entry 0 transparent), for 23 the run
// pixels' alpha byte and skipped pixels transparent, for 7 skipped pixels transparent, for 25
// and the block formats their alpha.
#pragma once

#include "library/bitmap.h"
#include "library/container.h"
#include "library/pixel_format.h"
#include "library/rgba_image.h"

namespace morvex {

// Unknown formats give an empty picture, complete == false.
DecodedRgba decode_entry_rgba(const ImageEntry& entry);

// The picture drawn over a background colour as screen pixels (alpha blended).
ScreenImage screen_over(const RgbaImage& image, ScreenPixel background = 0xFF000000u);

}  // namespace morvex
