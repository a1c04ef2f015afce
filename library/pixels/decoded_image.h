// SPDX-License-Identifier: GPL-3.0-or-later
// What the decoders give back: the picture and whether the data described all of it.
//
// Limits shared by every decoder and the thumbnail: a width or height of 0 or less, or more
// than kMaxImagePixels pixels in all, is refused before anything is allocated; the decoder then
// returns an empty picture (width and height 0) with complete == false. Sizes come from image
// records of a file, which may be damaged or hostile.
#pragma once

#include <cstdint>

#include "library/pixels/bitmap.h"

namespace morvex {

// 16 M pixels: four times the largest picture the game uses, far below what a reader of a
// hostile record should be able to make us allocate.
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 24;

constexpr bool image_size_allowed(int width, int height) {
    return width > 0 && height > 0 && std::int64_t(width) * height <= kMaxImagePixels;
}

struct DecodedScreen {
    ScreenImage image;
    bool complete = false;
};

struct Decoded8 {
    Bitmap8 image;
    bool complete = false;
};

// What the encoders give back: the palette to store in the image record and the pixel data.
struct EncodedImage {
    Palette palette;
    std::vector<std::uint8_t> pixels;
};

}  // namespace morvex
