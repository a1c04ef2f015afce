// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/diff/picture_difference.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace morvex {

namespace {

using Pixel = std::array<std::uint8_t, kRgbaPixelBytes>;

// The pixel at (x, y), transparent black outside the picture.
Pixel pixel_at(const RgbaImage& picture, int x, int y) {
    // Zeroed, so a position outside the picture comes back as transparent black.
    Pixel p{};
    // Only the upper bounds are tested; the loops below start at 0 and never pass a negative
    // position.
    if (x < picture.width && y < picture.height) {
        std::memcpy(p.data(), picture.at(x, y), p.size());
    }
    return p;
}

bool same_pixel(const Pixel& a, const Pixel& b) {
    return (a[3] == 0 && b[3] == 0) || a == b;
}

// Does not test the position: (x, y) must lie inside the picture.
void put(RgbaImage& picture, int x, int y, const Pixel& p) {
    std::memcpy(picture.at(x, y), p.data(), p.size());
}

// Drawn over black at half brightness, opaque.
Pixel dimmed(const Pixel& p) {
    Pixel d{};
    for (int c = 0; c < 3; ++c) {
        // Computed in int, so the product does not overflow a byte. 200 at alpha 128 gives 25600 /
        // 255 = 100, then 50; the highest result is 255 * 255 / 255 / 2 = 127.
        d[c] = std::uint8_t(p[c] * p[3] / 255 / 2);
    }
    d[3] = 255;
    return d;
}

}  // namespace

std::uint64_t count_differing_pixels(const RgbaImage& old_picture, const RgbaImage& new_picture) {
    if (old_picture.width == new_picture.width && old_picture.height == new_picture.height &&
        old_picture.pixels.size() == new_picture.pixels.size()) {
        // The common case, pixel by pixel in place.
        std::uint64_t differing = 0;
        const std::uint8_t* a = old_picture.pixels.data();
        const std::uint8_t* b = new_picture.pixels.data();
        for (std::size_t at = 0; at < old_picture.pixels.size(); at += kRgbaPixelBytes) {
            const bool clear = a[at + 3] == 0 && b[at + 3] == 0;
            // The conditional applies to the whole "clear or equal" test: 0 is added for a
            // matching pixel, 1 for a differing one.
            differing += clear || std::memcmp(a + at, b + at, kRgbaPixelBytes) == 0 ? 0 : 1;
        }
        return differing;
    }
    // Each side is taken by itself: 4 x 2 against 3 x 5 is compared over 4 x 5, where some
    // positions lie outside both pictures and count as the same.
    const int width = std::max(old_picture.width, new_picture.width);
    const int height = std::max(old_picture.height, new_picture.height);
    std::uint64_t differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            differing +=
                same_pixel(pixel_at(old_picture, x, y), pixel_at(new_picture, x, y)) ? 0 : 1;
        }
    }
    return differing;
}

RgbaImage difference_picture(const RgbaImage& old_picture, const RgbaImage& new_picture) {
    const int width = std::max(old_picture.width, new_picture.width);
    const int height = std::max(old_picture.height, new_picture.height);
    // Panels start at x = 0, width and 2 * width: for a width of 10, columns 0-9, 10-19 and 20-29.
    RgbaImage out(3 * width, height);
    const Pixel mark = {kDifferenceMark[0], kDifferenceMark[1], kDifferenceMark[2],
                        kDifferenceMark[3]};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel before = pixel_at(old_picture, x, y);
            const Pixel after = pixel_at(new_picture, x, y);
            // The first two panels keep the pixels with their alpha; only the third is made
            // opaque.
            put(out, x, y, before);
            put(out, width + x, y, after);
            put(out, 2 * width + x, y, same_pixel(before, after) ? dimmed(after) : mark);
        }
    }
    return out;
}

}  // namespace morvex
