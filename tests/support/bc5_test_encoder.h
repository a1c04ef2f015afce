// SPDX-License-Identifier: GPL-3.0-or-later
// A small BC5 encoder for the tests: the red and green of an RGBA picture, each channel of a
// block stored with its highest value as endpoint 0 and its lowest as endpoint 1 (eight
// values between them), every pixel taking the nearest of the eight.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/pixels/rgba_image.h"

namespace morvex::testing {

// The eight values of a BC5 channel block with endpoints high > low (high == low gives eight
// times the same value), as the format defines them.
inline std::array<int, 8> bc5_channel_values(int high, int low) {
    std::array<int, 8> v{high, low};
    for (int i = 1; i <= 6; ++i) {
        v[std::size_t(i) + 1] = ((7 - i) * high + i * low) / 7;
    }
    return v;
}

// One 8-byte channel block of the 16 values (pixels of a 4 x 4 block, rows from the top).
inline void encode_bc5_channel(const std::array<int, 16>& values, std::uint8_t* out) {
    const int high = *std::max_element(values.begin(), values.end());
    const int low = *std::min_element(values.begin(), values.end());
    const std::array<int, 8> palette = bc5_channel_values(high, low);
    std::uint64_t indices = 0;
    for (int p = 0; p < 16; ++p) {
        int best = 0;
        for (int i = 1; i < 8; ++i) {
            if (std::abs(palette[std::size_t(i)] - values[std::size_t(p)]) <
                std::abs(palette[std::size_t(best)] - values[std::size_t(p)])) {
                best = i;
            }
        }
        indices |= std::uint64_t(best) << (3 * p);
    }
    out[0] = std::uint8_t(high);
    out[1] = std::uint8_t(low);
    for (int i = 0; i < 6; ++i) {
        out[2 + i] = std::uint8_t(indices >> (8 * i));
    }
}

// The blocks of the picture, rows of blocks from the top; pixels of a block outside the
// picture repeat the nearest pixel inside it.
inline std::vector<std::uint8_t> encode_bc5(const RgbaImage& image) {
    std::vector<std::uint8_t> out;
    for (int by = 0; by < image.height; by += 4) {
        for (int bx = 0; bx < image.width; bx += 4) {
            std::array<int, 16> red{};
            std::array<int, 16> green{};
            for (int p = 0; p < 16; ++p) {
                const int x = std::min(bx + p % 4, image.width - 1);
                const int y = std::min(by + p / 4, image.height - 1);
                red[std::size_t(p)] = image.at(x, y)[0];
                green[std::size_t(p)] = image.at(x, y)[1];
            }
            const std::size_t at = out.size();
            out.resize(at + 16);
            encode_bc5_channel(red, out.data() + at);
            encode_bc5_channel(green, out.data() + at + 8);
        }
    }
    return out;
}

}  // namespace morvex::testing
