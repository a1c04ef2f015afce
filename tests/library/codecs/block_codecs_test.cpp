// SPDX-License-Identifier: GPL-3.0-or-later
// The three block decoders: where each block's pixels land, what short, long or missing data
// and refused sizes give, and the pixels of hand-made blocks and of pictures encoded by a real
// encoder (libsquish for BC3, the tests' own for BC5).
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "library/codecs/block_codecs.h"
#include "library/pixels/decoded_image.h"
#include "tests/support/bc5_test_encoder.h"

#ifdef MORVEX_HAVE_SQUISH
#include <squish.h>
#endif

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<int, 4>;
using Block = std::array<std::uint8_t, 16>;

// The bytes are widened to int so that expected values can be written as plain arithmetic and a
// mismatch prints as numbers. The caller must pass an x and y inside the image.
Pixel pixel_at(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A value of 5 or 6 bits widened to 8 as BC3 colour endpoints are.
int widen(int value, int bits) {
    // The top bits are repeated in the freed low bits, so 0 stays 0 and the largest value reaches
    // 255. With 5 bits, 31 gives 248 | 7 = 255; with 6 bits, 40 gives 160 | 2 = 162.
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// One block of a single colour in each format; the colour depends on k, the block's number.
Block bc3_solid(int k) {
    // Red, green and blue take 5, 6 and 5 bits from the top. For k = 0 they are 1, 40 and 31. The
    // three differ, so a decoder that swapped channels would be caught.
    const int colour = ((k + 1) << 11) | ((40 - k) << 5) | (31 - k);
    // Alpha has to fit a byte, which holds up to k = 15. The largest picture built from these
    // blocks, 13 x 7, has blocks 0 to 7.
    const int alpha = 100 + 10 * k;
    // Both alpha endpoints are equal, both colour endpoints are equal and the indices are 0, so
    // each pixel takes endpoint 0 whichever way the decoder fills in the values between. Colours
    // are stored low byte first.
    return {std::uint8_t(alpha),
            std::uint8_t(alpha),
            0,
            0,
            0,
            0,
            0,
            0,
            std::uint8_t(colour),
            std::uint8_t(colour >> 8),
            std::uint8_t(colour),
            std::uint8_t(colour >> 8),
            0,
            0,
            0,
            0};
}
// Must mirror the fields of bc3_solid: a change to one formula needs the same change in the other.
// For k = 0 this is 8, 162, 255 with alpha 100.
Pixel bc3_solid_colour(int k) {
    return {widen(k + 1, 5), widen(40 - k, 6), widen(31 - k, 5), 100 + 10 * k};
}

// Two channel blocks of 8 bytes, red and then green, each with equal endpoints and zero indices.
// Red 10 + 20 * k fits a byte up to k = 12, green 240 - 15 * k stays at or above 0 up to k = 16.
Block bc5_solid(int k) {
    return {std::uint8_t(10 + 20 * k),  std::uint8_t(10 + 20 * k),  0, 0, 0, 0, 0, 0,
            std::uint8_t(240 - 15 * k), std::uint8_t(240 - 15 * k), 0, 0, 0, 0, 0, 0};
}
// BC5 stores two channels only, so blue is expected as 0 and alpha as 255 for any k.
Pixel bc5_solid_colour(int k) {
    return {10 + 20 * k, 240 - 15 * k, 0, 255};
}

// Mode 6 with both endpoints of the colour: 7 bits a channel and a p-bit of 1, every index 0.
Block bc7_solid(int k) {
    // The p-bit becomes the lowest bit of the 8-bit value, so with a p-bit of 1 only odd values
    // can be stored exactly. All four channels are odd for every k: green 201 is stored as 100 and
    // comes back as 100 * 2 + 1 = 201.
    const int r = (1 + 20 * k) >> 1;
    const int g = (201 - 10 * k) >> 1;
    const int b = (51 + 2 * k) >> 1;
    const int a = 255 >> 1;
    // A run of bits to be written, lowest bit of the value first.
    struct Field {
        int value;
        int bits;
    };
    // The mode (six 0 bits, then a 1), R0 R1 G0 G1 B0 B1 A0 A1, P0 P1; the indices stay 0.
    const Field fields[] = {{1 << 6, 7}, {r, 7}, {r, 7}, {g, 7}, {g, 7}, {b, 7},
                            {b, 7},      {a, 7}, {a, 7}, {1, 1}, {1, 1}};
    // Has to start as zeros: the loop below only sets bits with |=, and the index bits it never
    // reaches must stay 0.
    Block block{};
    int at = 0;
    for (const Field& f : fields) {
        // The bit position runs on from field to field, and bytes fill from their lowest bit. The
        // fields take 7 + 8 * 7 + 2 = 65 bits, so the second p-bit lands in bit 0 of byte 8.
        for (int i = 0; i < f.bits; ++i, ++at) {
            block[std::size_t(at / 8)] |= std::uint8_t(((f.value >> i) & 1) << (at % 8));
        }
    }
    return block;
}
// These are the full 8-bit values, before bc7_solid drops the lowest bit. A new formula here must
// still give odd numbers from 0 to 255.
Pixel bc7_solid_colour(int k) {
    return {1 + 20 * k, 201 - 10 * k, 51 + 2 * k, 255};
}

// What the layout tests need to know of a format. For the same k, solid_colour must be exactly
// what decode gives for the block from solid, and neighbouring k must give different colours, or a
// mislaid block would go unnoticed.
struct Codec {
    // Also the suffix of the test's name, so it must be unique and made of letters and digits.
    std::string name;
    std::function<DecodedRgba(int, int, std::span<const std::uint8_t>)> decode;
    std::function<Block(int)> solid;
    std::function<Pixel(int)> solid_colour;
    bool available;
};

// Lets GoogleTest print a failing parameter by name.
std::ostream& operator<<(std::ostream& out, const Codec& c) {
    return out << c.name;
}

// Each row runs through every BlockLayoutTest below; a further format needs only its row and its
// two solid functions.
const Codec kCodecs[] = {
    {"BC3", decode_bc3, bc3_solid, bc3_solid_colour, true},
    {"BC5", decode_bc5, bc5_solid, bc5_solid_colour, true},
    {"BC7", decode_bc7, bc7_solid, bc7_solid_colour, true},
};

// Tests of block placement, run once per format. They use blocks of one colour so that a wrong
// pixel points to a wrong position and not to interpolation.
class BlockLayoutTest : public ::testing::TestWithParam<Codec> {
  protected:
    // A skip raised in SetUp also keeps the test's body from running.
    void SetUp() override {
        if (!GetParam().available) {
            GTEST_SKIP() << GetParam().name << " is not built in (no libsquish)";
        }
    }

    // Blocks 0, 1, 2, ... of a picture of the size, each of its own colour.
    Bytes solid_blocks(int width, int height) const {
        Bytes data;
        // The count comes from the rounded-up size, so a partly covered block at the right or
        // bottom edge gets its data too: 5 x 6 gives 2 x 2 blocks. Blocks run left to right, then
        // top to bottom.
        for (std::uint64_t k = 0; k < block_data_size(width, height) / kBlockBytes; ++k) {
            const Block b = GetParam().solid(int(k));
            data.insert(data.end(), b.begin(), b.end());
        }
        return data;
    }

    // Every pixel has the colour of the block that covers it, or, past the first `blocks`
    // blocks, transparent black.
    void expect_blocks(const RgbaImage& image, std::size_t blocks) const {
        // Rounded up, since a row of blocks includes the partly covered last one: a width of 13
        // has 4 blocks across.
        const int across = (image.width + 3) / 4;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // In a 13 x 7 picture, pixel 12, 6 lies in block (6 / 4) * 4 + 12 / 4 = 7, the
                // last one.
                const int k = (y / 4) * across + x / 4;
                const Pixel expected =
                    std::size_t(k) < blocks ? GetParam().solid_colour(k) : Pixel{0, 0, 0, 0};
                // Stops at the first wrong pixel, which avoids one message per pixel. The
                // assertion leaves only this helper; the calling test goes on to its next size.
                ASSERT_EQ(pixel_at(image, x, y), expected) << "pixel " << x << ", " << y;
            }
        }
    }
};

// Signed, so that the tests of refused sizes can pass negative values.
struct Size {
    int width;
    int height;
};

TEST_P(BlockLayoutTest, EachBlockCoversItsPixelsAndWhatFallsOutsideIsDropped) {
    // Sizes below one block, exactly one block, and cut off at the right, the bottom or both. In 5
    // x 6 the right-hand blocks keep one column and the lower ones two rows.
    for (const Size s : {Size{1, 1}, Size{4, 4}, Size{5, 6}, Size{13, 7}, Size{8, 3}, Size{3, 9}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        const Bytes data = solid_blocks(s.width, s.height);
        const DecodedRgba d = GetParam().decode(s.width, s.height, data);
        ASSERT_EQ(d.image.width, s.width);
        ASSERT_EQ(d.image.height, s.height);
        // The picture holds no padding from its blocks: 5 x 6 is 120 bytes, not the 256 of the 8 x
        // 8 pixels that its blocks cover.
        ASSERT_EQ(d.image.pixels.size(), std::size_t(s.width) * s.height * 4);
        EXPECT_TRUE(d.complete);
        expect_blocks(d.image, data.size() / kBlockBytes);
    }
}

TEST_P(BlockLayoutTest, ShortDataDecodesItsWholeBlocksAndLeavesTheRestTransparent) {
    const Bytes data = solid_blocks(13, 7);  // 4 x 2 blocks
    // The full data is 8 blocks, 128 bytes. The lengths 0, 15, 53 and 127 leave 0, 0, 3 and 7
    // whole blocks; a block cut short counts as missing.
    for (const std::size_t length :
         {std::size_t(0), std::size_t(15), std::size_t(16 * 3 + 5), data.size() - 1}) {
        SCOPED_TRACE(length);
        const Bytes cut(data.begin(), data.begin() + long(length));
        const DecodedRgba d = GetParam().decode(13, 7, cut);
        // Short data must not shrink the picture: its size stays as asked for, and only complete
        // tells that blocks were missing.
        ASSERT_EQ(d.image.width, 13);
        ASSERT_EQ(d.image.height, 7);
        EXPECT_FALSE(d.complete);
        expect_blocks(d.image, length / kBlockBytes);
    }
}

TEST_P(BlockLayoutTest, DataPastTheBlocksIsIgnored) {
    Bytes data = solid_blocks(5, 6);
    // 23 bytes are one whole further block and part of another, so the decoder must stop at the
    // picture's last block and not at the end of the data.
    data.insert(data.end(), 23, 0xA5);
    const DecodedRgba d = GetParam().decode(5, 6, data);
    EXPECT_TRUE(d.complete);
    // 5 x 6 needs 2 x 2 blocks.
    expect_blocks(d.image, 4);
}

TEST_P(BlockLayoutTest, RefusedSizesGiveNoPictureWhateverTheData) {
    const Bytes data = solid_blocks(8, 8);
    // Zero and negative sides, sides whose rounding up or product overflows an int, and two sizes
    // just above 4096 x 4096 = 2^24 pixels. The last exceeds that by one pixel in a single row, so
    // the limit is on the pixel count and not only on each side.
    for (const Size s :
         {Size{0, 4}, Size{4, 0}, Size{-4, 4}, Size{4, -1}, Size{INT_MIN, INT_MIN},
          Size{INT_MAX, INT_MAX}, Size{INT_MAX, 1}, Size{4097, 4096}, Size{(1 << 24) + 1, 1}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        const DecodedRgba d = GetParam().decode(s.width, s.height, data);
        EXPECT_FALSE(d.complete);
        EXPECT_EQ(d.image.width, 0);
        EXPECT_EQ(d.image.height, 0);
        EXPECT_TRUE(d.image.pixels.empty());
    }
}

TEST_P(BlockLayoutTest, TheLargestAllowedPictureIsMadeEvenWithoutData) {
    // Exactly 2^24 pixels, with data for the first block alone. Two corners are enough here: one
    // covered by that block, one far past the data.
    const DecodedRgba d = GetParam().decode(4096, 4096, solid_blocks(4, 4));
    EXPECT_FALSE(d.complete);
    ASSERT_EQ(d.image.width, 4096);
    ASSERT_EQ(d.image.height, 4096);
    EXPECT_EQ(pixel_at(d.image, 0, 0), GetParam().solid_colour(0));
    EXPECT_EQ(pixel_at(d.image, 4095, 4095), (Pixel{0, 0, 0, 0}));
}

// The generated names end in the format, which allows a filter to run a single one.
INSTANTIATE_TEST_SUITE_P(Formats, BlockLayoutTest, ::testing::ValuesIn(kCodecs),
                         [](const auto& info) { return info.param.name; });

TEST(BlockDataSizeTest, SixteenBytesForEveryBlockOfTheRoundedUpSize) {
    struct Case {
        int width;
        int height;
        std::uint64_t bytes;
    };
    // 510 x 260 rounds up to 128 x 65 blocks. INT_MAX gives 2^29 blocks a side, so the total is
    // 2^58 * 16 = 2^62 bytes: the rounding and the product both need more than 32 bits. A side of
    // 0 or less gives 0.
    for (const Case c :
         {Case{1, 1, 16}, Case{4, 4, 16}, Case{5, 4, 32}, Case{5, 5, 64},
          Case{180, 180, 45 * 45 * 16}, Case{510, 260, 128 * 65 * 16}, Case{0, 5, 0},
          Case{5, -1, 0}, Case{INT_MIN, 4, 0}, Case{INT_MAX, INT_MAX, std::uint64_t(1) << 62}}) {
        EXPECT_EQ(block_data_size(c.width, c.height), c.bytes) << c.width << " x " << c.height;
    }
}

// A 4 x 4 picture of one block: pixel p takes index p % 8 of the alpha (or channel) values and
// index p % 4 of the colours.
struct HandBlockCase {
    std::string name;
    Block block;
    // Expected alpha for each three-bit index.
    std::array<int, 8> by_index8;
    // Expected colour for each two-bit index; the alpha left at 0 here is replaced by the test.
    std::array<Pixel, 4> by_index4;
};

std::ostream& operator<<(std::ostream& out, const HandBlockCase& c) {
    return out << c.name;
}

// Three-bit indices p % 8 for the 16 pixels, as the 6 bytes of a channel block.
constexpr std::array<std::uint8_t, 6> kIndicesModulo8 = {0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
// Two-bit indices p % 4, as the 4 bytes of a colour block.
constexpr std::array<std::uint8_t, 4> kIndicesModulo4 = {0xE4, 0xE4, 0xE4, 0xE4};

// Alpha endpoints, alpha indices, colour endpoints, colour indices: 2 + 6 + 4 + 4 bytes. The order
// of each endpoint pair matters, because for alpha it chooses between the two sets of values.
Block bc3_block(int a0, int a1, int c0, int c1) {
    Block b{std::uint8_t(a0), std::uint8_t(a1)};
    std::copy(kIndicesModulo8.begin(), kIndicesModulo8.end(), b.begin() + 2);
    // Low byte first: 0xF800 is stored as 0x00, 0xF8.
    b[8] = std::uint8_t(c0);
    b[9] = std::uint8_t(c0 >> 8);
    b[10] = std::uint8_t(c1);
    b[11] = std::uint8_t(c1 >> 8);
    std::copy(kIndicesModulo4.begin(), kIndicesModulo4.end(), b.begin() + 12);
    return b;
}

// All five bits of one channel set, which widen to 255 and leave the other channels at 0.
constexpr int kRed565 = 0xF800;
constexpr int kBlue565 = 0x001F;

class Bc3HandBlockTest : public ::testing::TestWithParam<HandBlockCase> {};

TEST_P(Bc3HandBlockTest, GivesTheFormatsValues) {
    const HandBlockCase& c = GetParam();
    const DecodedRgba d = decode_bc3(4, 4, c.block);
    ASSERT_TRUE(d.complete);
    for (int p = 0; p < 16; ++p) {
        // Colour and alpha are indexed separately. In the first case below, pixel 6 has colour
        // index 2 and alpha index 6, so it must be 170, 0, 85 with alpha 20.
        Pixel expected = c.by_index4[std::size_t(p % 4)];
        expected[3] = c.by_index8[std::size_t(p % 8)];
        EXPECT_EQ(pixel_at(d.image, p % 4, p / 4), expected) << "pixel " << p;
    }
}

// With endpoints 70 and 0, index 2 is (6 * 70 + 0) / 7 = 60. With 0 and 100 it is (4 * 0 + 100) /
// 5 = 20. Colour index 2 is two thirds of the first endpoint: 2 * 255 / 3 = 170. Equal alpha
// endpoints take the second form, hence the 0 at index 6 in the last case.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Bc3HandBlockTest,
    ::testing::Values(
        // Alpha endpoint 0 above endpoint 1: six values between them.
        HandBlockCase{"SevenStepAlphaRedToBlue",
                      bc3_block(70, 0, kRed565, kBlue565),
                      {70, 0, 60, 50, 40, 30, 20, 10},
                      {Pixel{255, 0, 0}, Pixel{0, 0, 255}, Pixel{170, 0, 85}, Pixel{85, 0, 170}}},
        // Otherwise four values between them, then 0 and 255.
        HandBlockCase{"FiveStepAlphaWithZeroAndFull",
                      bc3_block(0, 100, kRed565, kBlue565),
                      {0, 100, 20, 40, 60, 80, 0, 255},
                      {Pixel{255, 0, 0}, Pixel{0, 0, 255}, Pixel{170, 0, 85}, Pixel{85, 0, 170}}},
        // Colour endpoint 0 below endpoint 1 still gives four colours: no transparent index,
        // unlike the colour blocks standing alone.
        HandBlockCase{"ColourEndpointsInIncreasingOrderStayFourColours",
                      bc3_block(255, 255, kBlue565, kRed565),
                      {255, 255, 255, 255, 255, 255, 0, 255},
                      {Pixel{0, 0, 255}, Pixel{255, 0, 0}, Pixel{85, 0, 170}, Pixel{170, 0, 85}}}),
    [](const auto& info) { return info.param.name; });

// Both channels get the same indices but their own endpoints, so one block can have red in the
// seven-step form and green in the five-step form.
Block bc5_block(int r0, int r1, int g0, int g1) {
    Block b{std::uint8_t(r0), std::uint8_t(r1)};
    std::copy(kIndicesModulo8.begin(), kIndicesModulo8.end(), b.begin() + 2);
    b[8] = std::uint8_t(g0);
    b[9] = std::uint8_t(g1);
    std::copy(kIndicesModulo8.begin(), kIndicesModulo8.end(), b.begin() + 10);
    return b;
}

// For endpoints 255 and 0, index 2 is 6 * 255 / 7 = 218.57, expected as 218; for 0 and 254 it is
// 254 / 5 = 50.8, expected as 50.
struct Bc5Case {
    std::string name;
    Block block;
    std::array<int, 8> red;  // by index
    std::array<int, 8> green;
};

std::ostream& operator<<(std::ostream& out, const Bc5Case& c) {
    return out << c.name;
}

class Bc5HandBlockTest : public ::testing::TestWithParam<Bc5Case> {};

TEST_P(Bc5HandBlockTest, GivesTheFormatsValuesWithBlueZeroAndOpaque) {
    const Bc5Case& c = GetParam();
    const DecodedRgba d = decode_bc5(4, 4, c.block);
    ASSERT_TRUE(d.complete);
    for (int p = 0; p < 16; ++p) {
        // One index serves both channels, and 16 pixels go through all eight values twice.
        const std::size_t i = std::size_t(p % 8);
        EXPECT_EQ(pixel_at(d.image, p % 4, p / 4), (Pixel{c.red[i], c.green[i], 0, 255}))
            << "pixel " << p;
    }
}

// Values between the endpoints are rounded down.
INSTANTIATE_TEST_SUITE_P(Blocks, Bc5HandBlockTest,
                         ::testing::Values(Bc5Case{"SevenStepRedFiveStepGreen",
                                                   bc5_block(255, 0, 0, 254),
                                                   {255, 0, 218, 182, 145, 109, 72, 36},
                                                   {0, 254, 50, 101, 152, 203, 0, 255}},
                                           Bc5Case{"FiveStepRedSevenStepGreen",
                                                   bc5_block(10, 200, 200, 10),
                                                   {10, 200, 48, 86, 124, 162, 0, 255},
                                                   {200, 10, 172, 145, 118, 91, 64, 37}},
                                           Bc5Case{"EqualEndpoints",
                                                   bc5_block(77, 77, 0, 0),
                                                   {77, 77, 77, 77, 77, 77, 0, 255},
                                                   {0, 0, 0, 0, 0, 0, 0, 255}}),
                         [](const auto& info) { return info.param.name; });

// A picture whose channels change slowly enough that a block's values span little: every
// channel decoded close to the source. Pixels that a mislaid block would carry are far off.
RgbaImage gradient_picture(int width, int height) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            // The largest picture used here is 40 x 33, where red reaches 3 * 39 + 32 = 149 and no
            // channel leaves 0 to 255. A larger picture could wrap around, and the jump inside a
            // block would break the error bounds below.
            p[0] = std::uint8_t(3 * x + y);
            p[1] = std::uint8_t(2 * y + x / 2);
            p[2] = std::uint8_t(250 - 2 * x);
            p[3] = std::uint8_t(128 + x - y);
        }
    }
    return image;
}

// Both pictures must have the same size: the loop is bounded by a alone. Channel is 0 to 3, and
// each step of 4 bytes stays on it.
int largest_error(const RgbaImage& a, const RgbaImage& b, int channel) {
    int worst = 0;
    for (std::size_t i = std::size_t(channel); i < a.pixels.size(); i += 4) {
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    }
    return worst;
}

TEST(Bc5RoundTripTest, RedAndGreenComeBackWithinTheStepOfTheirBlock) {
    for (const Size s : {Size{4, 4}, Size{13, 7}, Size{40, 33}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        const RgbaImage source = gradient_picture(s.width, s.height);
        const DecodedRgba d = decode_bc5(s.width, s.height, testing::encode_bc5(source));
        ASSERT_TRUE(d.complete);
        // A block spans at most 3 * 3 + 3 = 12 of red: half of the 12 / 7 step, rounded down
        // values, within 2.
        EXPECT_LE(largest_error(source, d.image, 0), 2);
        // Green spans at most 2 * 3 + 1 = 7 in a block, less than red, so the same bound holds.
        EXPECT_LE(largest_error(source, d.image, 1), 2);
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                // The source's blue and alpha are not stored, so these are fixed values and not
                // approximations.
                EXPECT_EQ(d.image.at(x, y)[2], 0);
                EXPECT_EQ(d.image.at(x, y)[3], 255);
            }
        }
    }
}

TEST(Bc3RoundTripTest, LibsquishsEncodingComesBackClose) {
#ifdef MORVEX_HAVE_SQUISH
    for (const Size s : {Size{4, 4}, Size{13, 7}, Size{40, 33}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        const RgbaImage source = gradient_picture(s.width, s.height);
        // The encoder writes into the caller's buffer, which must have room for the partly covered
        // edge blocks as well: 128 bytes for 13 x 7.
        Bytes blocks(block_data_size(s.width, s.height));
        squish::CompressImage(source.pixels.data(), s.width, s.height, blocks.data(),
                              squish::kDxt5);
        const DecodedRgba d = decode_bc3(s.width, s.height, blocks);
        ASSERT_TRUE(d.complete);
        // Colours are stored in 5, 6 and 5 bits, with four colours on a line per block.
        EXPECT_LE(largest_error(source, d.image, 0), 12);
        EXPECT_LE(largest_error(source, d.image, 1), 12);
        EXPECT_LE(largest_error(source, d.image, 2), 12);
        // Alpha has 8 bytes of a block to itself and spans at most 3 + 3 = 6 there, which allows a
        // much tighter bound than for the colours.
        EXPECT_LE(largest_error(source, d.image, 3), 2);
    }
#else
    GTEST_SKIP() << "BC3 is not built in (no libsquish)";
#endif
}

// One block of each mode with the pixels 0, 6 and 15 that Pillow's decoder gives (the random
// blocks of every mode are compared with Pillow in full by block_codecs_pillow_test.cpp).
struct Bc7Case {
    // Used only for the test's name and messages; the decoder takes the mode from the lowest set
    // bit of the block's first byte. 8 stands for no set bit.
    int mode;
    Block block;
    std::array<Pixel, 3> pixels;
};

std::ostream& operator<<(std::ostream& out, const Bc7Case& c) {
    return out << "mode " << c.mode;
}

class Bc7ModeTest : public ::testing::TestWithParam<Bc7Case> {};

TEST_P(Bc7ModeTest, GivesTheKnownPixels) {
    const DecodedRgba d = decode_bc7(4, 4, GetParam().block);
    // Holds for the block of no mode too: complete tells that there was enough data, not that each
    // block was valid.
    ASSERT_TRUE(d.complete);
    EXPECT_EQ(pixel_at(d.image, 0, 0), GetParam().pixels[0]);
    // Pixel 6 is at x = 6 % 4 = 2, y = 6 / 4 = 1.
    EXPECT_EQ(pixel_at(d.image, 2, 1), GetParam().pixels[1]);
    EXPECT_EQ(pixel_at(d.image, 3, 3), GetParam().pixels[2]);
}

// The expected pixels are written out, so every mode is still checked where the comparison with
// Pillow is skipped.
INSTANTIATE_TEST_SUITE_P(
    Modes, Bc7ModeTest,
    ::testing::Values(
        Bc7Case{0,
                {0x53, 0xF2, 0x26, 0x65, 0xA6, 0x0C, 0x12, 0xD2, 0x89, 0x18, 0x5D, 0x95, 0x0E, 0xE8,
                 0x81, 0x36},
                {Pixel{82, 49, 62, 255}, Pixel{115, 82, 231, 255}, Pixel{148, 0, 66, 255}}},
        Bc7Case{1,
                {0x0A, 0x16, 0x6F, 0x6B, 0x11, 0x3D, 0x17, 0x8D, 0x6C, 0x0F, 0xD3, 0x90, 0x1F, 0xF2,
                 0x39, 0xA1},
                {Pixel{90, 70, 54, 255}, Pixel{171, 129, 133, 255}, Pixel{187, 155, 161, 255}}},
        Bc7Case{2,
                {0xA4, 0x95, 0xF2, 0x0F, 0x93, 0x95, 0x65, 0x0C, 0xF9, 0x38, 0x0B, 0x8E, 0xDB, 0x22,
                 0x4A, 0x6B},
                {Pixel{82, 128, 76, 255}, Pixel{206, 145, 122, 255}, Pixel{198, 8, 57, 255}}},
        Bc7Case{3,
                {0x28, 0x8A, 0x1E, 0x92, 0x4E, 0x8F, 0xD0, 0xAE, 0x2E, 0x1A, 0x94, 0x92, 0xA3, 0x30,
                 0x5F, 0x18},
                {Pixel{68, 122, 22, 255}, Pixel{44, 203, 52, 255}, Pixel{68, 122, 22, 255}}},
        Bc7Case{4,
                {0x90, 0xB6, 0x10, 0x90, 0x0F, 0x9E, 0x34, 0x7F, 0xAE, 0x88, 0x6D, 0xC6, 0x50, 0x77,
                 0x95, 0xEC},
                {Pixel{142, 24, 164, 164}, Pixel{100, 14, 120, 36}, Pixel{41, 0, 57, 36}}},
        Bc7Case{5,
                {0x60, 0x5C, 0x4C, 0x3F, 0xCB, 0x2E, 0xB2, 0xC7, 0x3E, 0x14, 0x93, 0x4C, 0x86, 0x7E,
                 0xE0, 0x57},
                {Pixel{217, 227, 191, 140}, Pixel{177, 251, 217, 185}, Pixel{217, 251, 217, 185}}},
        Bc7Case{6,
                {0xC0, 0x72, 0x49, 0x9B, 0xFA, 0x12, 0x1E, 0x83, 0x6B, 0x2A, 0xC1, 0x57, 0x26, 0xEE,
                 0x7D, 0x6B},
                {Pixel{161, 149, 131, 23}, Pixel{143, 135, 106, 20}, Pixel{151, 141, 117, 21}}},
        Bc7Case{7,
                {0x80, 0xF6, 0xAB, 0x13, 0xC3, 0x8E, 0x92, 0xCA, 0xE0, 0xD1, 0x50, 0x57, 0xB1, 0x59,
                 0x98, 0x7F},
                {Pixel{125, 134, 85, 166}, Pixel{170, 70, 42, 146}, Pixel{140, 167, 124, 114}}},
        // No mode: transparent black.
        Bc7Case{8,
                {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                 0xFF, 0xFF},
                {Pixel{0, 0, 0, 0}, Pixel{0, 0, 0, 0}, Pixel{0, 0, 0, 0}}}),
    [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

}  // namespace
}  // namespace morvex
