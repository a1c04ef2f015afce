// SPDX-License-Identifier: GPL-3.0-or-later
// The two-byte pixel encoding of HULL and MAP images: encoder, display, export and list
// decoders.
#include <gtest/gtest.h>

#include "library/codecs/two_byte_codec.h"
#include "library/pixels/nearest_colour.h"
#include "tests/library/codec_pictures.h"

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests a format in which each pixel takes two bytes, a palette index and then a shade. Encoder
// tests compare the stored palette and the byte pairs with worked values, and decoder tests feed
// hand-made pairs and compare the resulting screen pixels or 8-bit indices. The round-trip tests
// join both ends by passing encoder output to the export and display decoders. The export decoder
// resizes the palette it is given to 256 entries, so a test that needs the earlier palette again
// must pass a copy. The last tests give the decoders impossible or huge sizes and expect an empty
// picture.
const Colour kRed = make_colour(255, 0, 0);
const Colour kGreen = make_colour(0, 255, 0);
const Colour kOrange = make_colour(200, 100, 50);

// Goes through to_screen, like the decoders' expected colours elsewhere, so the tests don't depend
// on the channel order of a ScreenPixel.
ScreenPixel grey_pixel(std::uint8_t v) {
    return to_screen(make_colour(v, v, v));
}

// The fill index is 3 and the highest index used is 17, so entries 0 to 17 are stored, which makes
// 18. The source palette has distinct colours because the encoder replaces an index by the first
// entry of the same colour, and a repeat would change the expected indices.
TEST(TwoByteEncoderTest, HighestUsedIndexSetsThePaletteLength) {
    Bitmap8 b(32, 32, testing::distinct_palette(256), 3);
    b.at(5, 7) = 17;
    b.at(31, 31) = 0;
    const auto e = encode_two_byte(b, 32, 32);
    ASSERT_TRUE(e.ok()) << e.error();
    EXPECT_EQ(e->palette.size(), 18u);
    // Two bytes per pixel: 32 * 32 * 2 = 2048.
    EXPECT_EQ(e->pixels.size(), 2048u);
    EXPECT_EQ(e->palette, Palette(b.palette.begin(), b.palette.begin() + 18));
    EXPECT_EQ(e->pixels[0], 3);
    EXPECT_EQ(e->pixels[1], 255);
    // The pair of pixel (x, y) starts at 2 * (y * width + x). For (5, 7) that is 2 * 229 = 458,
    // and the shade follows at 459.
    EXPECT_EQ(e->pixels[2 * (7 * 32 + 5)], 17);
    EXPECT_EQ(e->pixels[2 * (31 * 32 + 31)], 0);
    EXPECT_EQ(e->pixels[2 * (31 * 32 + 31) + 1], 0) << "index 0 is stored with shade 0";
}

// One row of the encoder table. The stored palette ends at the highest index written, not at the
// highest index in the source: source index 3 that repeats entry 1 needs no fourth entry.
struct EncodeCase {
    const char* what;
    Palette palette;
    std::vector<std::uint8_t> indices;  // 4 x 1 picture
    Palette stored_palette;
    // Four pairs of index and shade, so eight bytes. The shade is 255 except for index 0, which
    // has shade 0.
    Bytes data;
};

class TwoByteEncoderTableTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(TwoByteEncoderTableTest, StoresFirstIndexOfEachColourAndItsShade) {
    const EncodeCase& c = GetParam();
    Bitmap8 b(4, 1, c.palette);
    // Replaces the whole pixel buffer, so a case must give exactly four indices to agree with the
    // 4 x 1 size.
    b.pixels = c.indices;
    const auto e = encode_two_byte(b, 4, 1);
    ASSERT_TRUE(e.ok()) << e.error();
    EXPECT_EQ(e->palette, c.stored_palette) << c.what;
    EXPECT_EQ(e->pixels, c.data) << c.what;
}

// The tests are named by number because the descriptions contain spaces and commas, which
// googletest doesn't accept in test names. In the case with index 9 and two colours, the missing
// entry counts as black; no black is stored yet, so black becomes entry 2 and the pixel is written
// as 2, 255. With black already at entry 1, index 200 becomes 1, 255 and the palette doesn't grow.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwoByteEncoderTableTest,
    ::testing::Values(
        EncodeCase{"all index 0", {kRed, kGreen}, {0, 0, 0, 0}, {kRed}, {0, 0, 0, 0, 0, 0, 0, 0}},
        EncodeCase{"repeated colour takes the first entry",
                   {kRed, kGreen, kOrange, kGreen},
                   {3, 1, 2, 0},
                   {kRed, kGreen, kOrange},
                   {1, 255, 1, 255, 2, 255, 0, 0}},
        EncodeCase{"a repeat of entry 0 is stored as index 0 with shade 0",
                   {kRed, kGreen, kRed},
                   {2, 1, 2, 1},
                   {kRed, kGreen},
                   {0, 0, 1, 255, 0, 0, 1, 255}},
        EncodeCase{"index past a short palette is black, the first black entry past it",
                   {kRed, kGreen},
                   {9, 1, 0, 0},
                   {kRed, kGreen, kBlack},
                   {2, 255, 1, 255, 0, 0, 0, 0}},
        EncodeCase{"black inside the palette is found first",
                   {kRed, kBlack, kGreen},
                   {200, 2, 0, 0},
                   {kRed, kBlack, kGreen},
                   {1, 255, 2, 255, 0, 0, 0, 0}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The requested size must match the bitmap exactly; one extra row is enough to be refused. The
// message has to give the size that was asked for.
TEST(TwoByteEncoderTest, RefusesABitmapOfAnotherSize) {
    const Bitmap8 b(32, 33, testing::distinct_palette(4));
    const auto e = encode_two_byte(b, 32, 32);
    ASSERT_FALSE(e.ok());
    EXPECT_NE(e.error().find("32 x 32"), std::string::npos) << e.error();
    Bitmap8 broken(16, 16, testing::distinct_palette(4));
    // Width and height still say 16 x 16, which needs 256 pixels, but only 10 are left. The size
    // comparison can't notice this, so the buffer length has to be checked as well.
    broken.pixels.resize(10);
    EXPECT_FALSE(encode_two_byte(broken, 16, 16).ok());
}

TEST(TwoByteDisplayTest, AppliesTheColourFunctionToEveryPixel) {
    // The level comes from the largest channel. Orange has 200, which shade 128 brings down to
    // 100, and (10, 20, 250) at shade 255 keeps 250. The last two pairs reach black in two ways:
    // orange at shade 0, and black at full shade.
    const Palette palette = {kBlack, kOrange, make_colour(10, 20, 250)};
    const Bytes data = {1, 128, 2, 255, 1, 0, 0, 255};
    struct Case {
        ColourFunction f;
        std::vector<ScreenPixel> pixels;
    };
    // The three functions share the same levels and differ only in the channels that receive them:
    // all three for grey, green alone for the green tint, red and green for the yellow tint.
    const Case cases[] = {
        {ColourFunction::GreyLevel,
         {grey_pixel(100), grey_pixel(250), grey_pixel(0), grey_pixel(0)}},
        {ColourFunction::GreenTint,
         {to_screen(make_colour(0, 100, 0)), to_screen(make_colour(0, 250, 0)), 0xFF000000u,
          0xFF000000u}},
        {ColourFunction::YellowTint,
         {to_screen(make_colour(100, 100, 0)), to_screen(make_colour(250, 250, 0)), 0xFF000000u,
          0xFF000000u}},
    };
    for (const Case& c : cases) {
        const DecodedScreen d = decode_two_byte_display(2, 2, c.f, data, palette);
        EXPECT_TRUE(d.complete);
        ASSERT_EQ(d.image.width, 2);
        ASSERT_EQ(d.image.height, 2);
        EXPECT_EQ(d.image.pixels, c.pixels) << int(c.f);
    }
}

// Pictures of full and zero shades take a table path; one other shade anywhere, the tail
// included, must send the whole picture through the exact formula.
TEST(TwoByteDisplayTest, OneOddShadeAnywhereIsDecodedExactly) {
    const Palette palette = {kOrange, make_colour(10, 20, 250), kGreen, make_colour(3, 2, 1)};
    // Values next to both ends and around the middle, where a shade could be mistaken for 0 or 255
    // or be rounded differently.
    for (const std::uint8_t odd : {1, 2, 127, 128, 254}) {
        // Moves the odd shade through each of the 5 * 3 = 15 pixels. As 15 is not a multiple of 2,
        // 4 or 8, a loop that works in blocks of such a size has a remainder, and the last
        // positions fall into it.
        for (int at = 0; at < 15; ++at) {
            Bytes data;
            for (int p = 0; p < 15; ++p) {
                const std::uint8_t i = std::uint8_t(p % 5);  // index 4 is past the palette
                data.push_back(i);
                // The index repeats every 5 pixels and the shade pattern every 3, so the 15 pixels
                // pair each index with both 0 and 255, apart from the one pixel that gets the odd
                // shade.
                data.push_back(p == at ? odd : (p % 3 == 0 ? 0 : 255));
            }
            for (const ColourFunction f : {ColourFunction::GreyLevel, ColourFunction::GreenTint,
                                           ColourFunction::YellowTint}) {
                const DecodedScreen d = decode_two_byte_display(5, 3, f, data, palette);
                ASSERT_TRUE(d.complete);
                for (int p = 0; p < 15; ++p) {
                    const std::uint8_t i = data[2 * p];
                    // The expected value is worked out pixel by pixel from the definition: look up
                    // the colour, take black past the palette, then apply the function. Index 4
                    // therefore stays black whatever its shade.
                    const Colour c = i < palette.size() ? palette[i] : kBlack;
                    ASSERT_EQ(d.image.pixels[p],
                              to_screen(apply_colour_function(f, c, data[2 * p + 1])))
                        << "odd shade " << int(odd) << " at " << at << ", pixel " << p;
                }
            }
        }
    }
}

// A bad index and short data are handled differently. Index 7 is decoded as black and counts as a
// decoded pixel, while the missing shade byte makes the result incomplete. The two pixels without
// a whole pair keep entry 0 as plain red; the colour function isn't applied to the fill, or they
// would be grey 255.
TEST(TwoByteDisplayTest, IndexPastThePaletteIsBlackAndShortDataKeepsTheFill) {
    const Palette palette = {kRed, kGreen};
    const Bytes data = {1, 255, 7, 255, 1};  // the third pixel is cut short
    const DecodedScreen d = decode_two_byte_display(2, 2, ColourFunction::GreyLevel, data, palette);
    EXPECT_FALSE(d.complete);
    EXPECT_EQ(d.image.pixels, (std::vector<ScreenPixel>{grey_pixel(255), grey_pixel(0),
                                                        to_screen(kRed), to_screen(kRed)}));
}

// The list decoder ignores the shade: the first pixel has shade 0 and still shows its colour. For
// (10, 20, 30) the HULL mask keeps only green, giving (0, 20, 0), and the MAP mask keeps red and
// green, giving (10, 20, 0). Index 5 is past the palette and gives black.
TEST(TwoByteListTest, KeepsOnlyTheMaskedChannels) {
    const Colour c = make_colour(10, 20, 30);
    const Palette palette = {make_colour(1, 2, 3), c};
    const Bytes data = {1, 0, 0, 0, 5, 99};
    const DecodedScreen hull = decode_two_byte_list(3, 1, kHullListMask, data, palette);
    EXPECT_TRUE(hull.complete);
    EXPECT_EQ(hull.image.pixels,
              (std::vector<ScreenPixel>{to_screen(make_colour(0, 20, 0)),
                                        to_screen(make_colour(0, 2, 0)), to_screen(kBlack)}));
    const DecodedScreen map = decode_two_byte_list(3, 1, kMapListMask, data, palette);
    EXPECT_EQ(map.image.pixels,
              (std::vector<ScreenPixel>{to_screen(make_colour(10, 20, 0)),
                                        to_screen(make_colour(1, 2, 0)), to_screen(kBlack)}));
    // One pair for three pixels, so the last two are never written.
    const DecodedScreen cut = decode_two_byte_list(3, 1, kHullListMask, Bytes{1, 0}, palette);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.image.at(2, 0), to_screen(make_colour(1, 2, 3))) << "fill is entry 0 unmasked";
}

// The squared distance from grey 100 to entry 3 is 3 * 10 * 10 = 300, against 3 * 20 * 20 = 1200
// to entry 4. The third pixel has shade 0 and becomes black, which matches entry 0 and also the
// padding from entry 5 on; the lowest index wins, so 0 is expected.
TEST(TwoByteExportTest, ExtendsThePaletteAndPicksTheNearestEntry) {
    // Shade 128 of orange is grey 100: nearest is (90, 90, 90) at index 3, not the grey at 4.
    Palette palette = {kBlack, kOrange, make_colour(255, 255, 255), make_colour(90, 90, 90),
                       make_colour(120, 120, 120)};
    const Bytes data = {1, 128, 2, 255, 1, 0, 3, 255};
    const Decoded8 d = decode_two_byte_export(2, 2, ColourFunction::GreyLevel, data, palette);
    // Stops the test if the palette wasn't extended, since the next checks read entries 5 and 255.
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[5], kBlack);
    EXPECT_EQ(palette[255], kBlack);
    EXPECT_EQ(d.image.palette, palette);
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.image.pixels, (std::vector<std::uint8_t>{3, 2, 0, 3}));
}

// Against the plain definition: every pixel is the first entry of the extended palette at
// the least squared distance from f(palette[i], shade). Palettes of few channel values make
// many ties; sizes around multiples of 8 and past 256 test the ends of the search.
TEST(TwoByteExportTest, AgreesWithTheNearestColourDefinition) {
    // A fixed seed keeps the pictures the same from run to run, so a failure can be repeated.
    testing::Lcg rng(5);
    // Spreads the levels evenly from 0 to 255: 2 values give 0 and 255, 4 values give steps of 85,
    // and 256 values give steps of 1. It needs at least 2 values, as it divides by values - 1.
    const auto channel = [&rng](int values) {
        return std::uint8_t(rng.below(values) * (255 / (values - 1)));
    };
    for (const int size : {1, 2, 7, 8, 9, 63, 64, 65, 255, 256, 300}) {
        for (const int values : {2, 4, 256}) {
            Palette palette;
            for (int k = 0; k < size; ++k) {
                palette.push_back(make_colour(channel(values), channel(values), channel(values)));
            }
            Bytes data;
            for (int p = 0; p < 12 * 12; ++p) {
                data.push_back(std::uint8_t(rng.below(256)));
                // About one pixel in four gets a random shade and the others get 255, so full and
                // partial shades are mixed in one picture.
                data.push_back(std::uint8_t(rng.below(4) == 0 ? rng.below(256) : 255));
            }
            for (const ColourFunction f : {ColourFunction::GreyLevel, ColourFunction::GreenTint,
                                           ColourFunction::YellowTint}) {
                // A fresh copy for each function, because the decoder changes the palette length.
                // Without it, the second function would start from 256 entries and the size under
                // test would be lost.
                Palette extended = palette;
                const Decoded8 d = decode_two_byte_export(12, 12, f, data, extended);
                ASSERT_EQ(extended.size(), 256u);
                for (int p = 0; p < 12 * 12; ++p) {
                    // The index is a byte, so it stays inside the 256 entries asserted above, also
                    // where it points at black padding.
                    const Colour c =
                        apply_colour_function(f, extended[data[2 * p]], data[2 * p + 1]);
                    ASSERT_EQ(d.image.pixels[p], nearest_palette_index(extended, c))
                        << "size " << size << ", values " << values << ", pixel " << p;
                }
            }
        }
    }
}

// The palette is filled up with 256 black entries. Each pixel is then equally near to all of them
// and gets the first, so index 4 comes back as 0. The display decoder has to cope with the empty
// palette as it is.
TEST(TwoByteExportTest, EmptyPaletteDecodesAsBlack) {
    Palette palette;
    const Bytes data = {0, 255, 4, 255};
    const Decoded8 d = decode_two_byte_export(2, 1, ColourFunction::GreyLevel, data, palette);
    EXPECT_EQ(palette, Palette(256, kBlack));
    EXPECT_EQ(d.image.pixels, (std::vector<std::uint8_t>{0, 0}));
    const DecodedScreen s =
        decode_two_byte_display(2, 1, ColourFunction::GreenTint, data, Palette{});
    EXPECT_EQ(s.image.pixels, (std::vector<ScreenPixel>(2, to_screen(kBlack))));
}

// Both the caller's palette and the picture's own are cut. An 8-bit index can't reach past entry
// 255 anyway.
TEST(TwoByteExportTest, LongPaletteIsCutTo256) {
    Palette palette(300, kRed);
    const Decoded8 d =
        decode_two_byte_export(1, 1, ColourFunction::GreyLevel, Bytes{0, 0}, palette);
    EXPECT_EQ(palette.size(), 256u);
    EXPECT_EQ(d.image.palette.size(), 256u);
}

// Signed members, so that the size tests below can pass negative values.
struct Size {
    int width;
    int height;
};

class TwoByteRoundTripTest : public ::testing::TestWithParam<Size> {};

// With shade 255 and a grey palette the grey level is the colour itself, so the export decoder
// must give the encoded picture back index for index.
TEST_P(TwoByteRoundTripTest, ExportDecoderGivesTheEncodedPictureBack) {
    const auto [w, h] = GetParam();
    // Each grey occurs once, so the nearest entry is an exact match and the index is unambiguous.
    // Index 0 is stored with shade 0, but it is black here and stays black. If the stored palette
    // is short, its black padding comes after entry 0 and can't win the tie.
    Palette greys;
    for (int i = 0; i < 256; ++i) {
        greys.push_back(make_colour(std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)));
    }
    Bitmap8 picture = testing::craft_picture(w, h, 256);
    picture.palette = greys;
    const auto e = encode_two_byte(picture, w, h);
    ASSERT_TRUE(e.ok()) << e.error();
    // The export decoder extends this copy, while the display decoder below needs the palette as
    // it was stored.
    Palette palette = e->palette;
    const Decoded8 d = decode_two_byte_export(w, h, ColourFunction::GreyLevel, e->pixels, palette);
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.image.pixels, picture.pixels);
    const DecodedScreen s =
        decode_two_byte_display(w, h, ColourFunction::GreyLevel, e->pixels, e->palette);
    for (std::size_t p = 0; p < picture.pixels.size(); ++p) {
        ASSERT_EQ(s.image.pixels[p], to_screen(greys[picture.pixels[p]])) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(HullAndMap, TwoByteRoundTripTest,
                         ::testing::Values(Size{32, 32}, Size{16, 16}), [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

class TwoByteHostileSizeTest : public ::testing::TestWithParam<Size> {};

// Unlike short data, which leaves a filled picture marked incomplete, a refused size must give no
// pixels at all. The export, display and list decoders must agree on this.
TEST_P(TwoByteHostileSizeTest, RefusedWithoutAllocating) {
    const auto [w, h] = GetParam();
    const Bytes data(64, 1);
    Palette palette = {kRed};
    for (const ColourFunction f : {ColourFunction::GreyLevel, ColourFunction::YellowTint}) {
        const DecodedScreen s = decode_two_byte_display(w, h, f, data, palette);
        EXPECT_FALSE(s.complete);
        EXPECT_TRUE(s.image.pixels.empty());
        const Decoded8 e = decode_two_byte_export(w, h, f, data, palette);
        EXPECT_FALSE(e.complete);
        EXPECT_TRUE(e.image.pixels.empty());
    }
    const DecodedScreen l = decode_two_byte_list(w, h, kHullListMask, data, palette);
    EXPECT_FALSE(l.complete);
    EXPECT_TRUE(l.image.pixels.empty());
}

// Covers zero and negative sides and products too large for an int, such as 65535 * 65535. The
// size 2^24 x 2 has 33554432 pixels, which an int can hold, so a check for overflow alone would
// let it through.
INSTANTIATE_TEST_SUITE_P(Sizes, TwoByteHostileSizeTest,
                         ::testing::Values(Size{0, 32}, Size{32, 0}, Size{-1, 32}, Size{32, -65536},
                                           Size{65535, 65535}, Size{1 << 24, 2},
                                           Size{INT32_MAX, INT32_MAX}));

}  // namespace
}  // namespace morvex
