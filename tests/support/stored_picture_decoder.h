// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the kinds' own formats as the game draws them, decoded here on their own,
// apart from the library's decoders: tests that store a picture read its bytes back through
// these and compare every pixel's colour and alpha with what was meant.
//
// Format 24 (HULL, MAP): two bytes a pixel, a palette index and a shade; index 0 is
// transparent, and the game blends any other pixel by its shade.
// Format 23 (SHIP, BATTLE/MISSION): rows of ops, each row an op count and its ops, the data
// ending with an op count of 0; an op below 128 is that many one-byte indices (opaque), 128 to
// 191 that many less 128 pixels of an alpha byte and an index, 192 and up that many less 192
// skipped (transparent) pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "library/pixels/colour.h"
#include "library/pixels/rgba_image.h"

namespace morvex::testing {

namespace stored_picture_detail {

inline void put(RgbaImage& image, int x, int y, const Palette& palette, std::uint8_t index,
                std::uint8_t alpha) {
    const Colour c = index < palette.size() ? palette[index] : kBlack;
    std::uint8_t* p = image.at(x, y);
    p[0] = red(c);
    p[1] = green(c);
    p[2] = blue(c);
    p[3] = alpha;
}

}  // namespace stored_picture_detail

// Nothing when the data does not hold exactly width x height pixels.
inline std::optional<RgbaImage> decode_stored_two_byte(int width, int height,
                                                       const std::vector<std::uint8_t>& data,
                                                       const Palette& palette) {
    if (data.size() != std::size_t(width) * std::size_t(height) * 2) {
        return std::nullopt;
    }
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 2;
            const std::uint8_t index = data[at];
            stored_picture_detail::put(image, x, y, palette, index, index == 0 ? 0 : data[at + 1]);
        }
    }
    return image;
}

// Nothing when a row does not fill exactly the width, the data is cut short, or it does not
// end with the 0 after exactly height rows. Skipped pixels are transparent black.
inline std::optional<RgbaImage> decode_stored_row_run(int width, int height,
                                                      const std::vector<std::uint8_t>& data,
                                                      const Palette& palette) {
    RgbaImage image(width, height);
    std::size_t pos = 0;
    const auto next = [&]() -> std::optional<std::uint8_t> {
        if (pos >= data.size()) {
            return std::nullopt;
        }
        return data[pos++];
    };
    for (int y = 0; y < height; ++y) {
        const std::optional<std::uint8_t> ops = next();
        if (!ops || *ops == 0) {
            return std::nullopt;
        }
        int x = 0;
        for (int op = 0; op < *ops; ++op) {
            const std::optional<std::uint8_t> b = next();
            if (!b) {
                return std::nullopt;
            }
            const bool skip = *b >= 192;
            const bool run = *b >= 128 && !skip;
            const int count = skip ? *b - 192 : run ? *b - 128 : *b;
            if (x + count > width) {
                return std::nullopt;
            }
            for (int k = 0; k < count; ++k, ++x) {
                if (skip) {
                    continue;
                }
                std::uint8_t alpha = 255;
                if (run) {
                    const std::optional<std::uint8_t> a = next();
                    if (!a) {
                        return std::nullopt;
                    }
                    alpha = *a;
                }
                const std::optional<std::uint8_t> index = next();
                if (!index) {
                    return std::nullopt;
                }
                stored_picture_detail::put(image, x, y, palette, *index, alpha);
            }
        }
        if (x != width) {
            return std::nullopt;
        }
    }
    if (pos + 1 != data.size() || data[pos] != 0) {
        return std::nullopt;
    }
    return image;
}

}  // namespace morvex::testing
