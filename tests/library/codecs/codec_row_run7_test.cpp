// SPDX-License-Identifier: GPL-3.0-or-later
// The row-run encoding with 7-bit counts (format 7): both decoders, over hand-made ops and over
// pictures of the tests' own encoder.
#include <gtest/gtest.h>

#include <string>

#include "library/codecs/row_run7_codec.h"
#include "tests/support/test_image_encoders.h"

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::IndexedPicture;

// Runs hand-made and encoded data through the RGBA and the indexed decoder. Each row of the data
// is a count of ops and then the ops: a byte with the high bit set skips as many pixels as its low
// seven bits say, and a smaller byte is followed by that many palette indices. A 0 in place of a
// row's count ends the data. The hand-made cases compare pictures written as text, the encoded
// ones compare pixels directly.
const Palette kPalette = {make_colour(1, 2, 3), make_colour(200, 10, 20), make_colour(5, 250, 9)};

// A picture as letters: '.' transparent, '0'..'9' opaque palette entries, '#' black past the
// palette; '?' transparent black too (not reached by the data).
std::string describe_rgba(const RgbaImage& image) {
    std::string out;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            // The alpha alone decides here, so a transparent pixel reads as '.' whatever its
            // colour bytes are.
            if (p[3] == 0) {
                out += '.';
                continue;
            }
            const Colour c = make_colour(p[0], p[1], p[2]);
            // The first equal entry gives the digit, so the palette's colours must differ from
            // each other and from black for the text to be unambiguous.
            const auto at = std::find(kPalette.begin(), kPalette.end(), c);
            out += at != kPalette.end() ? char('0' + (at - kPalette.begin()))
                   : c == kBlack        ? '#'
                                        : '!';
            // The '~' marks partial alpha and '!' a colour that is neither in the palette nor
            // black; no expected picture has either, so both show up as a failure.
            if (p[3] != 255) {
                out += '~';
            }
        }
        out += '|';
    }
    return out;
}

struct OpsCase {
    const char* name;
    int width;
    int height;
    Bytes data;
    std::string picture;
    // True only where the closing 0 follows exactly as many rows as the picture has: a row too
    // many or too few gives false, even when the data ends in 0.
    bool complete;
};

class RowRun7OpsTest : public ::testing::TestWithParam<OpsCase> {};

TEST_P(RowRun7OpsTest, DrawsTheOps) {
    const OpsCase& c = GetParam();
    const DecodedRgba d = decode_row_run7_rgba(c.width, c.height, c.data, kPalette);
    EXPECT_EQ(describe_rgba(d.image), c.picture);
    EXPECT_EQ(d.complete, c.complete);
}

// In the first case 2 is the op count, 0x81 skips one pixel, 3 announces the indices 1, 2 and 0,
// and the last 0 ends the data. In EmptyByteRun the op 0 draws nothing but still uses up one of
// the row's two ops.
INSTANTIATE_TEST_SUITE_P(
    Ops, RowRun7OpsTest,
    ::testing::Values(OpsCase{"SkipThenIndices", 4, 1, {2, 0x81, 3, 1, 2, 0, 0}, ".120|", true},
                      OpsCase{"TwoRows", 2, 2, {1, 2, 1, 2, 1, 0x82, 0}, "12|..|", true},
                      // An index past the palette reads as opaque black.
                      OpsCase{"IndexPastPalette", 2, 1, {1, 2, 7, 1, 0}, "#1|", true},
                      // Pixels right of the picture and rows below it are read but not drawn.
                      OpsCase{"PastTheRight", 2, 1, {2, 0x81, 3, 1, 2, 0, 0}, ".1|", true},
                      OpsCase{"RowsBelow", 1, 1, {1, 1, 1, 1, 1, 2, 0}, "1|", false},
                      OpsCase{"SkipPastTheRight", 2, 1, {2, 0xFF, 1, 2, 0}, "..|", true},
                      OpsCase{"EmptyByteRun", 2, 1, {2, 0, 1, 1, 0}, "1.|", true},
                      // Data ending early draws what is there; the rest stays transparent.
                      OpsCase{"CutInsideARun", 4, 2, {1, 4, 1, 2}, "12..|....|", false},
                      OpsCase{"CutAfterARow", 1, 2, {1, 1, 1}, "1|.|", false},
                      OpsCase{"NoFinalZero", 1, 1, {1, 1, 1}, "1|", false},
                      OpsCase{"Empty", 2, 1, {}, "..|", false},
                      OpsCase{"EndsAtOnce", 2, 1, {0}, "..|", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowRun7Test, EncodedPicturesComeBackWhole) {
    // A 7-bit count reaches 127 at most, so a row of 300 pixels needs at least three ops.
    for (const auto& [w, h] : {std::pair{1, 1}, {32, 32}, {300, 7}, {100, 75}}) {
        const IndexedPicture p = testing::banded_picture(w, h, int(kPalette.size()), false);
        const Bytes data = testing::encode_row_run7(p);
        const DecodedRgba d = decode_row_run7_rgba(w, h, data, kPalette);
        EXPECT_TRUE(d.complete) << w << " x " << h;
        EXPECT_EQ(d.image.pixels, testing::expected_rgba(p, kPalette, false).pixels)
            << w << " x " << h;

        // The same data must also give back the indices themselves, without going through colours.
        const Decoded8 indexed = decode_row_run7_indexed(w, h, data, kPalette);
        EXPECT_TRUE(indexed.complete);
        EXPECT_EQ(indexed.image.pixels, p.index) << w << " x " << h;
    }
}

TEST(RowRun7Test, IndexedPaletteIsTheEntrysExtendedToExactly256) {
    Palette long_palette(300, make_colour(9, 9, 9));
    // Entry 0 differs from the other 299, so copying the palette from the wrong end or with an
    // offset would show.
    long_palette[0] = make_colour(1, 1, 1);
    // The three lengths cover filling up from nothing, filling up from 3 entries and cutting 300
    // down to 256.
    for (const Palette& palette : {Palette{}, kPalette, long_palette}) {
        const Decoded8 d = decode_row_run7_indexed(1, 1, Bytes{1, 1, 0, 0}, palette);
        ASSERT_EQ(d.image.palette.size(), 256u);
        for (std::size_t i = 0; i < 256; ++i) {
            EXPECT_EQ(d.image.palette[i], i < palette.size() ? palette[i] : kBlack) << i;
        }
        EXPECT_EQ(d.image.at(0, 0), 0) << "a skipped pixel is index 0";
    }
}

TEST(RowRun7Test, RefusedSizesGiveNoPicture) {
    const Bytes data = {1, 1, 1, 0};
    // The limit is on the pixel count: 4097 * 4097 = 16785409 is just over 1 << 24 = 16777216,
    // which is accepted below as a single row.
    for (const auto& [w, h] : {std::pair{0, 1}, {1, 0}, {-1, 5}, {4097, 4097}, {1 << 24, 2}}) {
        const DecodedRgba rgba = decode_row_run7_rgba(w, h, data, kPalette);
        EXPECT_TRUE(rgba.image.pixels.empty() && rgba.image.width == 0 && !rgba.complete);
        const Decoded8 indexed = decode_row_run7_indexed(w, h, data, kPalette);
        EXPECT_TRUE(indexed.image.pixels.empty() && !indexed.complete);
    }
    // The largest size allowed is decoded.
    EXPECT_EQ(decode_row_run7_rgba(1 << 24, 1, data, kPalette).image.width, 1 << 24);
}

}  // namespace
}  // namespace morvex
