// SPDX-License-Identifier: GPL-3.0-or-later
// The BC3 decoder against libsquish's: many seeded random blocks (random endpoints in either
// order, random indices), whole pictures of libsquish's encoding, and blocks whose endpoints are
// equal or at the ends of their range, decoded by both and compared byte for byte. Skipped
// without libsquish (the Windows build).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "library/codecs/block_codecs.h"
#include "tests/support/test_image_encoders.h"

#ifdef MORVEX_HAVE_SQUISH
#include <squish.h>
#endif

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

#ifdef MORVEX_HAVE_SQUISH

// libsquish's picture of the blocks: red, green, blue, alpha a pixel, rows from the top.
Bytes squish_picture(const Bytes& blocks, int width, int height) {
    Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
    squish::DecompressImage(pixels.data(), width, height, blocks.data(), squish::kDxt5);
    return pixels;
}

void expect_same_as_squish(const Bytes& blocks, int width, int height) {
    const DecodedRgba ours = decode_bc3(width, height, blocks);
    ASSERT_TRUE(ours.complete);
    const Bytes theirs = squish_picture(blocks, width, height);
    ASSERT_EQ(ours.image.pixels.size(), theirs.size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        const std::size_t pixel = i / 4;
        ASSERT_EQ(int(ours.image.pixels[i]), int(theirs[i]))
            << "pixel " << pixel % std::size_t(width) << ", " << pixel / std::size_t(width)
            << " channel " << i % 4;
    }
}

TEST(Bc3AgainstLibsquishTest, RandomBlocksDecodeToTheSameBytes) {
    std::mt19937 random(2611);
    // 64 x 64 blocks: 4096 random blocks.
    constexpr int kSide = 256;
    Bytes blocks(block_data_size(kSide, kSide));
    for (std::uint8_t& b : blocks) {
        b = std::uint8_t(random());
    }
    expect_same_as_squish(blocks, kSide, kSide);
}

// Blocks whose endpoints are equal, or 0 and the top of their range, in both orders, with
// every index: the branches of the alpha values and the ends of the 5:6:5 widening.
TEST(Bc3AgainstLibsquishTest, EdgeEndpointsDecodeToTheSameBytes) {
    const std::array<std::array<std::uint8_t, 2>, 5> alpha_ends{
        {{0, 0}, {255, 255}, {0, 255}, {255, 0}, {17, 200}}};
    const std::array<std::array<std::uint16_t, 2>, 5> colour_ends{
        {{0, 0}, {0xFFFF, 0xFFFF}, {0, 0xFFFF}, {0xFFFF, 0}, {0xF800, 0x07E0}}};
    Bytes blocks;
    for (const auto& a : alpha_ends) {
        for (const auto& c : colour_ends) {
            // Alpha indices 0..7 twice over; colour indices 0..3 four times over.
            const std::uint64_t alpha_indices = 0xFAC688FAC688ull;  // 0,1,...,7,0,1,...,7
            std::array<std::uint8_t, 16> block{};
            block[0] = a[0];
            block[1] = a[1];
            for (int i = 0; i < 6; ++i) {
                block[std::size_t(2 + i)] = std::uint8_t(alpha_indices >> (8 * i));
            }
            block[8] = std::uint8_t(c[0]);
            block[9] = std::uint8_t(c[0] >> 8);
            block[10] = std::uint8_t(c[1]);
            block[11] = std::uint8_t(c[1] >> 8);
            for (int i = 12; i < 16; ++i) {
                block[std::size_t(i)] = 0xE4;  // 0, 1, 2, 3
            }
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
    }
    expect_same_as_squish(blocks, 4 * int(alpha_ends.size() * colour_ends.size()), 4);
}

TEST(Bc3AgainstLibsquishTest, LibsquishsEncodingOfAPictureDecodesToTheSameBytes) {
    for (const auto& [width, height] : {std::pair{37, 23}, std::pair{64, 64}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const RgbaImage source = testing::gradient_picture(width, height);
        Bytes blocks(block_data_size(width, height));
        squish::CompressImage(source.pixels.data(), width, height, blocks.data(), squish::kDxt5);
        expect_same_as_squish(blocks, width, height);
    }
}

#else

TEST(Bc3AgainstLibsquishTest, NeedsLibsquish) {
    GTEST_SKIP() << "built without libsquish, the independent BC3 decoder";
}

#endif

}  // namespace
}  // namespace morvex
