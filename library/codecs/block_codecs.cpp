// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/block_codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "library/codecs/bc3_block.h"
#include "library/codecs/bc7_block.h"
#include "library/pixels/decoded_image.h"

namespace morvex {
namespace {

constexpr int kBlockSide = 4;

// The pixels are written as 32-bit words of red, green, blue and alpha from the low byte up.
static_assert(std::endian::native == std::endian::little);

// Decodes the blocks of a picture, rows of blocks from the top, with decode_block(block, out,
// stride), which reads the 16 bytes at `block` and writes the 4 rows of 4 pixels of the block
// at `out`, `stride` bytes from one row to the next. Only whole blocks of the data are handed
// to it. Blocks inside the picture are written in place; those across its right or bottom
// edge go through a block of their own, of which what falls inside is copied.
template <typename DecodeBlock>
DecodedRgba decode_blocks(int width, int height, std::span<const std::uint8_t> data,
                          DecodeBlock decode_block) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba decoded{RgbaImage(width, height), false};
    RgbaImage& image = decoded.image;
    const std::size_t stride = std::size_t(width) * kRgbaPixelBytes;
    const std::size_t whole_blocks = data.size() / kBlockBytes;
    const std::uint8_t* block = data.data();
    std::size_t next = 0;
    std::array<std::uint8_t, kBlockPixelBytes> edge{};
    constexpr std::size_t kEdgeStride = kBlockSide * kRgbaPixelBytes;
    for (int y = 0; y < height; y += kBlockSide) {
        const int rows = std::min(kBlockSide, height - y);
        for (int x = 0; x < width; x += kBlockSide, ++next, block += kBlockBytes) {
            if (next == whole_blocks) {
                return decoded;
            }
            const int columns = std::min(kBlockSide, width - x);
            if (rows == kBlockSide && columns == kBlockSide) {
                decode_block(block, image.at(x, y), stride);
                continue;
            }
            decode_block(block, edge.data(), kEdgeStride);
            for (int r = 0; r < rows; ++r) {
                std::memcpy(image.at(x, y + r), edge.data() + std::size_t(r) * kEdgeStride,
                            std::size_t(columns) * kRgbaPixelBytes);
            }
        }
    }
    decoded.complete = true;
    return decoded;
}

// The values of one channel of a BC5 block from its two endpoints a and b: a above b gives six
// values between them; otherwise four, then 0 and 255. Values between are rounded down. Each
// value is (wa * a + wb * b + add) / d by index, without a branch: the division is a multiply
// by 65536 / d rounded up and a shift, exact for every sum up to 7 x 255.
struct ChannelWeights {
    std::array<std::uint32_t, 8> wa;
    std::array<std::uint32_t, 8> wb;
    std::array<std::uint32_t, 8> add;
    std::uint32_t reciprocal;
};

constexpr std::array<ChannelWeights, 2> kChannelWeights{{
    // a <= b: four values between, then 0 and 255.
    {{5, 0, 4, 3, 2, 1, 0, 0}, {0, 5, 1, 2, 3, 4, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 5 * 255}, 13108},
    // a > b: six values between.
    {{7, 0, 6, 5, 4, 3, 2, 1}, {0, 7, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0, 0, 0}, 9363},
}};

constexpr bool reciprocal_exact(std::uint32_t divisor, std::uint32_t reciprocal) {
    for (std::uint32_t sum = 0; sum <= 7 * 255; ++sum) {
        if ((sum * reciprocal) >> 16 != sum / divisor) {
            return false;
        }
    }
    return true;
}
static_assert(reciprocal_exact(5, kChannelWeights[0].reciprocal));
static_assert(reciprocal_exact(7, kChannelWeights[1].reciprocal));

// The 8 values of a channel block, each shifted left by `shift` and or-ed with `extra`.
inline void channel_values(const std::uint8_t* channel_block, int shift, std::uint32_t extra,
                           std::uint32_t values[8]) {
    const std::uint32_t a = channel_block[0];
    const std::uint32_t b = channel_block[1];
    const ChannelWeights& w = kChannelWeights[a > b ? 1 : 0];
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t sum =
            w.wa[std::size_t(i)] * a + w.wb[std::size_t(i)] * b + w.add[std::size_t(i)];
        values[i] = (((sum * w.reciprocal) >> 16) << shift) | extra;
    }
}

// The 3-bit indices of the 16 pixels of a channel block: its bytes 2 to 7, pixel 0 lowest.
inline std::uint64_t channel_indices(const std::uint8_t* channel_block) {
    std::uint64_t word = 0;
    std::memcpy(&word, channel_block, sizeof word);
    return word >> 16;
}

// BC5: a channel block of red, then one of green; blue 0, alpha 255.
void decode_bc5_block(const std::uint8_t* block, std::uint8_t* out, std::size_t stride) {
    std::uint32_t red[8];
    std::uint32_t green_alpha[8];
    channel_values(block, 0, 0, red);
    channel_values(block + 8, 8, 0xFF000000u, green_alpha);
    const std::uint64_t red_indices = channel_indices(block);
    const std::uint64_t green_indices = channel_indices(block + 8);
    // Two pixels a store: pixels gathered in a small array and copied as a row would be read
    // back before their stores have landed, which stalls.
    for (int row = 0; row < 4; ++row, out += stride) {
        for (int pair = 0; pair < 2; ++pair) {
            const int shift = 3 * (4 * row + 2 * pair);
            const std::uint64_t left =
                red[(red_indices >> shift) & 7] | green_alpha[(green_indices >> shift) & 7];
            const std::uint64_t right = red[(red_indices >> (shift + 3)) & 7] |
                                        green_alpha[(green_indices >> (shift + 3)) & 7];
            const std::uint64_t both = left | (right << 32);
            std::memcpy(out + 8 * pair, &both, sizeof both);
        }
    }
}

}  // namespace

std::uint64_t block_data_size(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const std::uint64_t across = (std::uint64_t(width) + 3) / 4;
    const std::uint64_t down = (std::uint64_t(height) + 3) / 4;
    return across * down * kBlockBytes;
}

DecodedRgba decode_bc3(int width, int height, std::span<const std::uint8_t> data) {
    return decode_blocks(width, height, data,
                         [](const std::uint8_t* block, std::uint8_t* out, std::size_t stride) {
                             decode_bc3_block(block, out, stride);
                         });
}

DecodedRgba decode_bc5(int width, int height, std::span<const std::uint8_t> data) {
    // A lambda, not the function's address, so that the block decoder is inlined in the loop.
    return decode_blocks(width, height, data,
                         [](const std::uint8_t* block, std::uint8_t* out, std::size_t stride) {
                             decode_bc5_block(block, out, stride);
                         });
}

DecodedRgba decode_bc7(int width, int height, std::span<const std::uint8_t> data) {
    return decode_blocks(width, height, data, decode_bc7_block);
}

}  // namespace morvex
