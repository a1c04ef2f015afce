// SPDX-License-Identifier: GPL-3.0-or-later
// The row-run encoder's two background rules: the top-left pixel's colour, or palette index 0
// (the transparent pixels of a reduced picture), whatever colours the other indices share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/codecs/row_run_codec.h"

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Colour kLow = make_colour(100, 0, 0);   // the lower colour value
const Colour kHigh = make_colour(0, 0, 200);  // the higher colour value

struct BackgroundCase {
    std::string name;
    RowRunBackground rule;
    std::vector<std::uint8_t> row;  // one row of source indices
    Palette stored_palette;
    Bytes data;
};

void PrintTo(const BackgroundCase& c, std::ostream* os) {
    *os << c.name;
}

// Source palette: index 0 and index 1 share kHigh, index 2 is kLow, index 3 is black.
const BackgroundCase kCases[] = {
    // The top-left pixel (index 1) makes kHigh the background: index 0 is skipped with it.
    {"TopLeftColourSkipsEveryIndexOfItsColour",
     RowRunBackground::TopLeftColour,
     {1, 0, 0, 2, 1},
     {kBlack, kLow},
     {3, 0xC3, 0x81, 255, 1, 0xC1, 0}},
    // Index 0 alone is the background: index 1, of the same colour, is drawn.
    {"Index0SkipsOnlyIndex0",
     RowRunBackground::Index0,
     {1, 0, 0, 2, 1},
     {kBlack, kLow, kHigh},
     {3, 0x81, 255, 2, 0xC2, 0x82, 255, 1, 255, 2, 0}},
    // Black drawn pixels keep a palette entry of their own after the black entry 0.
    {"Index0DrawsBlack",
     RowRunBackground::Index0,
     {0, 3, 3, 0},
     {kBlack, kBlack},
     {3, 0xC1, 0x82, 255, 1, 255, 1, 0xC1, 0}},
    // A picture without index 0 has nothing skipped, even where its top-left colour recurs.
    {"Index0WithoutIndex0SkipsNothing",
     RowRunBackground::Index0,
     {2, 2, 1},
     {kBlack, kLow, kHigh},
     {1, 0x83, 255, 1, 255, 1, 255, 2, 0}},
};

class RowRunBackgroundRule : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(RowRunBackgroundRule, SkipsTheBackgroundAndStoresTheRest) {
    const BackgroundCase& c = GetParam();
    Bitmap8 picture(int(c.row.size()), 1, Palette{kHigh, kHigh, kLow, kBlack});
    picture.pixels = c.row;
    const Result<EncodedImage> encoded = encode_row_run(picture, picture.width, 1, c.rule);
    ASSERT_TRUE(encoded.ok()) << encoded.error();
    EXPECT_EQ(encoded->palette, c.stored_palette);
    EXPECT_EQ(encoded->pixels, c.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowRunBackgroundRule, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Index 0 and 255 colours on indices 1 to 255: the stored palette is full, nothing is merged.
TEST(RowRunBackgroundRule, Index0LeavesRoomFor255Colours) {
    Palette palette(256);
    Bitmap8 picture(256, 1);
    for (int i = 0; i < 256; ++i) {
        palette[std::size_t(i)] = make_colour(std::uint8_t(i), 7, 7);
        picture.pixels[std::size_t(i)] = std::uint8_t(i);
    }
    picture.palette = palette;
    const Result<EncodedImage> encoded = encode_row_run(picture, 256, 1, RowRunBackground::Index0);
    ASSERT_TRUE(encoded.ok()) << encoded.error();
    ASSERT_EQ(encoded->palette.size(), 256u);
    EXPECT_EQ(encoded->palette[1], palette[1]);
    EXPECT_EQ(encoded->palette[255], palette[255]);
}

}  // namespace
}  // namespace morvex
