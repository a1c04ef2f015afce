// SPDX-License-Identifier: GPL-3.0-or-later
// The two in-memory picture forms of the library.
//
// Bitmap8: an 8-bit palette bitmap, one palette index a pixel, rows from the top, no padding.
// Its palette holds up to 256 colour values; an index at or past the palette's size reads as
// black. A picture Import reduced from a picture file (any but an 8-bit BMP) also carries each
// pixel's alpha, which the encoders store: index 0 then marks the transparent pixels and no
// others (alpha 0), and every other pixel has alpha 1 to 255. ScreenImage: 32-bit screen pixels
// (0xFFRRGGBB), rows from the top, no padding.
#pragma once

#include <cstdint>
#include <vector>

#include "colour.h"

namespace morvex {

struct Bitmap8 {
    int width = 0;
    int height = 0;
    Palette palette;                   // at most 256 entries
    std::vector<std::uint8_t> pixels;  // width * height indices
    std::vector<std::uint8_t> alpha;   // empty (no alpha of its own), or width * height

    Bitmap8() = default;
    Bitmap8(int w, int h, Palette p = {}, std::uint8_t fill = 0)
        : width(w), height(h), palette(std::move(p)), pixels(std::size_t(w) * h, fill) {}

    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    Colour colour_at(int x, int y) const {
        const std::uint8_t i = at(x, y);
        return i < palette.size() ? palette[i] : kBlack;
    }
};

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<ScreenPixel> pixels;  // width * height

    ScreenImage() = default;
    ScreenImage(int w, int h, ScreenPixel fill = 0xFF000000u)
        : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    ScreenPixel at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    ScreenPixel& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

}  // namespace morvex
