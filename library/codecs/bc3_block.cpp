// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/bc3_block.h"

#include <bit>
#include <cstring>

namespace morvex {

namespace {

// The pixels are written as 32-bit words of red, green, blue and alpha from the low byte up.
static_assert(std::endian::native == std::endian::little);

// The 8 alpha values of the block's alpha endpoints, each shifted into the alpha byte.
void alpha_values(std::uint32_t a, std::uint32_t b, std::uint32_t values[8]) {
    values[0] = a;
    values[1] = b;
    if (a > b) {
        for (std::uint32_t i = 1; i <= 6; ++i) {
            values[i + 1] = ((7 - i) * a + i * b) / 7;
        }
    } else {
        for (std::uint32_t i = 1; i <= 4; ++i) {
            values[i + 1] = ((5 - i) * a + i * b) / 5;
        }
        values[6] = 0;
        values[7] = 255;
    }
    for (int i = 0; i < 8; ++i) {
        values[i] <<= 24;
    }
}

// An RGB 5:6:5 colour to 8 bits a channel: red, green and blue in r, g and b.
void widen_565(std::uint32_t colour, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b) {
    const std::uint32_t red = (colour >> 11) & 0x1F;
    const std::uint32_t green = (colour >> 5) & 0x3F;
    const std::uint32_t blue = colour & 0x1F;
    r = (red << 3) | (red >> 2);
    g = (green << 2) | (green >> 4);
    b = (blue << 3) | (blue >> 2);
}

// The 4 colours of the colour block's endpoints, alpha 0.
void colour_values(const std::uint8_t* colour_block, std::uint32_t values[4]) {
    std::uint32_t r[4];
    std::uint32_t g[4];
    std::uint32_t b[4];
    widen_565(std::uint32_t(colour_block[0]) | (std::uint32_t(colour_block[1]) << 8), r[0], g[0],
              b[0]);
    widen_565(std::uint32_t(colour_block[2]) | (std::uint32_t(colour_block[3]) << 8), r[1], g[1],
              b[1]);
    r[2] = (2 * r[0] + r[1]) / 3;
    g[2] = (2 * g[0] + g[1]) / 3;
    b[2] = (2 * b[0] + b[1]) / 3;
    r[3] = (r[0] + 2 * r[1]) / 3;
    g[3] = (g[0] + 2 * g[1]) / 3;
    b[3] = (b[0] + 2 * b[1]) / 3;
    for (int i = 0; i < 4; ++i) {
        values[i] = r[i] | (g[i] << 8) | (b[i] << 16);
    }
}

}  // namespace

void decode_bc3_block(const std::uint8_t* block, std::uint8_t* out, std::size_t stride) {
    std::uint32_t alphas[8];
    std::uint32_t colours[4];
    alpha_values(block[0], block[1], alphas);
    colour_values(block + 8, colours);
    std::uint64_t alpha_indices = 0;
    std::memcpy(&alpha_indices, block, sizeof alpha_indices);
    alpha_indices >>= 16;
    std::uint32_t colour_indices = 0;
    std::memcpy(&colour_indices, block + 12, sizeof colour_indices);
    // Two pixels a store, as for BC5.
    for (int row = 0; row < 4; ++row, out += stride) {
        for (int pair = 0; pair < 2; ++pair) {
            const int pixel = 4 * row + 2 * pair;
            const std::uint64_t left = colours[(colour_indices >> (2 * pixel)) & 3] |
                                       alphas[(alpha_indices >> (3 * pixel)) & 7];
            const std::uint64_t right = colours[(colour_indices >> (2 * pixel + 2)) & 3] |
                                        alphas[(alpha_indices >> (3 * pixel + 3)) & 7];
            const std::uint64_t both = left | (right << 32);
            std::memcpy(out + 8 * pair, &both, sizeof both);
        }
    }
}

}  // namespace morvex
