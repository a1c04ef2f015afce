// SPDX-License-Identifier: GPL-3.0-or-later
// The 32-bit pictures of format 25, raw and LZMA-packed (25C).
#include <gtest/gtest.h>

#include "library/codecs/bgra32_codec.h"
#include "tests/support/test_image_encoders.h"

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Bgra32Test, SwapsBlueAndRedAndKeepsAlpha) {
    const Bytes data = {1, 2, 3, 4, 10, 20, 30, 0, 0, 0, 255, 255, 7, 8, 9, 128};
    const DecodedRgba d = decode_bgra32(2, 2, data);
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.image.pixels, (Bytes{3, 2, 1, 4, 30, 20, 10, 0, 255, 0, 0, 255, 9, 8, 7, 128}));
}

struct ShortCase {
    const char* name;
    std::size_t bytes;   // of the 2 x 2 picture's 16
    std::size_t pixels;  // drawn
    bool complete;
};

class Bgra32LengthTest : public ::testing::TestWithParam<ShortCase> {};

// Only whole pixels are drawn; the rest stay transparent black; bytes past the picture are
// ignored.
TEST_P(Bgra32LengthTest, DrawsTheWholePixelsThereAre) {
    const ShortCase& c = GetParam();
    Bytes data(c.bytes, 0x77);
    const DecodedRgba d = decode_bgra32(2, 2, data);
    ASSERT_EQ(d.image.pixels.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(d.image.pixels[i], i < 4 * c.pixels ? 0x77 : 0) << i;
    }
    EXPECT_EQ(d.complete, c.complete);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Bgra32LengthTest,
                         ::testing::Values(ShortCase{"None", 0, 0, false},
                                           ShortCase{"PartOfOnePixel", 3, 0, false},
                                           ShortCase{"OneAndAHalf", 6, 1, false},
                                           ShortCase{"AllButOneByte", 15, 3, false},
                                           ShortCase{"Exact", 16, 4, true},
                                           ShortCase{"Longer", 40, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Refused sizes, for both: nothing is allocated, whatever the data.
TEST(Bgra32Test, RefusedSizesGiveNoPicture) {
    const Bytes data(64, 1);
    for (const auto& [w, h] : {std::pair{0, 4}, {4, -1}, {4097, 4097}, {65535, 65535}}) {
        for (const DecodedRgba& d : {decode_bgra32(w, h, data), decode_lzma32(w, h, data)}) {
            EXPECT_EQ(d.image.width, 0);
            EXPECT_TRUE(d.image.pixels.empty());
            EXPECT_FALSE(d.complete);
        }
    }
}

#ifdef MORVEX_HAVE_LZMA

class Lzma32Test : public ::testing::Test {
  protected:
    const RgbaImage picture = testing::gradient_picture(37, 23);
    const Bytes packed = testing::encode_lzma32(picture);
};

TEST_F(Lzma32Test, UnpacksToThePicture) {
    ASSERT_GT(packed.size(), 5u);
    const DecodedRgba d = decode_lzma32(37, 23, packed);
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.image.pixels, picture.pixels);
}

// A stream of more bytes than the picture holds is unpacked only as far as the picture goes.
TEST_F(Lzma32Test, NeverUnpacksPastThePicture) {
    const DecodedRgba d = decode_lzma32(37, 22, packed);
    EXPECT_TRUE(d.complete);
    EXPECT_TRUE(std::equal(d.image.pixels.begin(), d.image.pixels.end(), picture.pixels.begin()));
}

// A stream ending early gives the pixels it holds, whole pixels only, the rest transparent.
TEST_F(Lzma32Test, StreamCutShortGivesWhatItHolds) {
    const Bytes cut(packed.begin(), packed.begin() + std::ptrdiff_t(packed.size() / 2));
    const DecodedRgba d = decode_lzma32(37, 23, cut);
    EXPECT_FALSE(d.complete);
    ASSERT_EQ(d.image.pixels.size(), picture.pixels.size());
    std::size_t same = 0;
    while (same < picture.pixels.size() && d.image.pixels[same] == picture.pixels[same]) {
        ++same;
    }
    EXPECT_GT(same, 0u);
    EXPECT_LT(same, picture.pixels.size());
    EXPECT_EQ(same % 4, 0u) << "a pixel cut short is not drawn";
    EXPECT_TRUE(std::all_of(d.image.pixels.begin() + std::ptrdiff_t(same), d.image.pixels.end(),
                            [](std::uint8_t b) { return b == 0; }));
}

struct DamageCase {
    const char* name;
    Bytes data;
};

class Lzma32DamageTest : public ::testing::TestWithParam<DamageCase> {};

// Damaged data gives a picture of the size asked for, marked incomplete, and no crash.
TEST_P(Lzma32DamageTest, GivesAnIncompletePicture) {
    const DecodedRgba d = decode_lzma32(16, 16, GetParam().data);
    EXPECT_EQ(d.image.width, 16);
    EXPECT_EQ(d.image.pixels.size(), 16u * 16 * 4);
    EXPECT_FALSE(d.complete);
}

Bytes with_properties(std::initializer_list<std::uint8_t> props, Bytes rest) {
    Bytes out(props);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, Lzma32DamageTest,
    ::testing::Values(
        DamageCase{"Empty", {}}, DamageCase{"PropertiesCutShort", {0x5D, 0, 0, 1}},
        DamageCase{"PropertiesOnly", {0x5D, 0, 0, 1, 0}},
        // lc/lp/pb byte past 9 * 5 * 5.
        DamageCase{"BadPropertiesByte", with_properties({225, 0, 0, 1, 0}, Bytes(64, 0))},
        // A dictionary of 4 GiB: the decoder must not allocate it for a 1 KiB picture.
        DamageCase{"HugeDictionary", with_properties({0x5D, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes(8, 0))},
        DamageCase{"Noise", with_properties({0x5D, 0, 0, 1, 0}, Bytes(300, 0xA5))},
        // An LZMA stream must start with a 0 byte.
        DamageCase{"BadFirstByte", with_properties({0x5D, 0, 0, 1, 0}, Bytes(64, 0xFF))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lzma32Test, FlippedBytesNeverCrash) {
    for (std::size_t at = 5; at < packed.size(); at += 7) {
        Bytes damaged = packed;
        damaged[at] ^= 0x5A;
        const DecodedRgba d = decode_lzma32(37, 23, damaged);
        EXPECT_EQ(d.image.pixels.size(), picture.pixels.size());
    }
}

#else

TEST(Lzma32Test, WithoutLiblzmaNothingIsDecoded) {
    const DecodedRgba d = decode_lzma32(2, 2, Bytes(64, 0));
    EXPECT_TRUE(d.image.pixels.empty());
    EXPECT_FALSE(d.complete);
}

#endif

}  // namespace
}  // namespace morvex
