// SPDX-License-Identifier: GPL-3.0-or-later
// A 32-bit picture with alpha: what the decoders of 32-bit and block-compressed images give,
// what PNG files hold and what Import reads any picture file into.
//
// Four bytes a pixel in the order red, green, blue, alpha (255 opaque, 0 transparent), rows
// from the top, no padding. The decoders refuse sizes outside image_size_allowed()
// (decoded_image.h) before allocating: they then return an empty picture, complete == false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvex {

inline constexpr std::size_t kRgbaPixelBytes = 4;

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    RgbaImage() = default;
    // Every pixel transparent black.
    RgbaImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * kRgbaPixelBytes) {}

    std::uint8_t* at(int x, int y) {
        return pixels.data() + (std::size_t(y) * width + x) * kRgbaPixelBytes;
    }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (std::size_t(y) * width + x) * kRgbaPixelBytes;
    }
};

// What the RGBA decoders give back: the picture and whether the data described all of it.
// Pixels the data does not reach stay transparent black.
struct DecodedRgba {
    RgbaImage image;
    bool complete = false;
};

}  // namespace morvex
