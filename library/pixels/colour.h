// SPDX-License-Identifier: GPL-3.0-or-later
// Colour values and palettes as the libraries store them.
//
// A colour value is red + 256 * green + 65536 * blue with the top byte 0 (the byte order of a
// palette entry in a file: red, green, blue). A screen pixel is 0xFFRRGGBB, the layout of
// QImage::Format_RGB32, so decoded buffers can be wrapped by a window without a copy.
#pragma once

#include <cstdint>
#include <vector>

namespace morvex {

using Colour = std::uint32_t;
using Palette = std::vector<Colour>;
using ScreenPixel = std::uint32_t;

constexpr Colour make_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}
constexpr std::uint8_t red(Colour c) {
    return std::uint8_t(c & 0xFF);
}
constexpr std::uint8_t green(Colour c) {
    return std::uint8_t((c >> 8) & 0xFF);
}
constexpr std::uint8_t blue(Colour c) {
    return std::uint8_t((c >> 16) & 0xFF);
}

constexpr ScreenPixel to_screen(Colour c) {
    return 0xFF000000u | (Colour(red(c)) << 16) | (Colour(green(c)) << 8) | blue(c);
}
constexpr Colour from_screen(ScreenPixel p) {
    return make_colour(std::uint8_t((p >> 16) & 0xFF), std::uint8_t((p >> 8) & 0xFF),
                       std::uint8_t(p & 0xFF));
}

constexpr Colour kBlack = 0;

}  // namespace morvex
