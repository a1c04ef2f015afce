// SPDX-License-Identifier: GPL-3.0-or-later
// The colour functions of the two-byte decoders and the nearest palette colour.
#include <gtest/gtest.h>

#include "library/codecs/colour_functions.h"
#include "library/pixels/nearest_colour.h"

namespace morvex {
namespace {

// Checks two groups of colour helpers against tables of worked values. The shading functions
// reduce a colour to one level, its brightest channel times the shade over 255, rounded, and then
// put that level into different channels; a sweep over 65536 pairs of level and shade backs up the
// table. The palette search is run both as a plain function and through a finder object, and the
// two must agree on the first of the closest entries.
struct ShadeCase {
    Colour colour;
    std::uint8_t shade;
    std::uint8_t level;
};

class ColourFunctionTest : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(ColourFunctionTest, EveryFunctionUsesTheLevelOfTheBrightestChannel) {
    const ShadeCase& c = GetParam();
    // Red is the lowest byte of a Colour, so v, v << 8 and v << 16 in the last check are the same
    // level in red, green and blue.
    const Colour v = c.level;
    EXPECT_EQ(shaded_level(c.colour, c.shade), c.level);
    EXPECT_EQ(grey_level(c.colour, c.shade), make_colour(c.level, c.level, c.level));
    EXPECT_EQ(green_tint(c.colour, c.shade), make_colour(0, c.level, 0));
    EXPECT_EQ(yellow_tint(c.colour, c.shade), make_colour(c.level, c.level, 0));
    EXPECT_EQ(apply_colour_function(ColourFunction::GreyLevel, c.colour, c.shade),
              v | v << 8 | v << 16);
}

// The first case takes 200, the brightest channel: 200 * 128 / 255 = 100.39, so 100. The two cases
// with 250 hold it in blue and then in green, so a function reading one fixed channel would fail.
INSTANTIATE_TEST_SUITE_P(
    Levels, ColourFunctionTest,
    ::testing::Values(
        ShadeCase{make_colour(200, 100, 50), 128, 100},
        ShadeCase{make_colour(10, 20, 250), 255, 250},
        ShadeCase{make_colour(10, 250, 20), 255, 250}, ShadeCase{make_colour(255, 255, 255), 0, 0},
        ShadeCase{make_colour(123, 45, 67), 0, 0}, ShadeCase{kBlack, 255, 0},
        ShadeCase{make_colour(255, 0, 0), 255, 255},
        // 1 * 128 / 255 = 0.502 rounds up; 1 * 127 / 255 = 0.498 rounds down
        ShadeCase{make_colour(1, 0, 0), 128, 1}, ShadeCase{make_colour(0, 0, 1), 127, 0},
        // 3 * 85 / 255 = 1 exactly; 2 * 191 / 255 = 1.498 rounds down
        ShadeCase{make_colour(0, 3, 0), 85, 1}, ShadeCase{make_colour(2, 0, 0), 191, 1},
        ShadeCase{make_colour(2, 0, 0), 192, 2}));

TEST(ColourFunctionTest, LevelIsTheRoundedQuotientForEveryChannelAndShade) {
    for (int l = 0; l < 256; ++l) {
        for (int s = 0; s < 256; ++s) {
            // The quotient can't end in exactly .5, because 255 is odd, so adding 0.5 and cutting
            // off leaves no tie to settle.
            const double exact = l * s / 255.0;
            const int rounded = int(exact + 0.5);
            ASSERT_EQ(shaded_level(make_colour(0, std::uint8_t(l), 0), std::uint8_t(s)), rounded)
                << l << " " << s;
        }
    }
}

struct NearestCase {
    const char* what;
    Palette palette;
    Colour colour;
    // -1 when the palette has no entries.
    int index;
};

class NearestColourTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestColourTest, FindsTheFirstOfTheClosestEntries) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(nearest_palette_index(c.palette, c.colour), c.index) << c.what;
    NearestColourFinder finder(c.palette);
    EXPECT_EQ(finder.find(c.colour), c.index) << c.what;
    // The same finder is asked again, so an answer kept from the first search must equal the
    // searched one.
    EXPECT_EQ(finder.find(c.colour), c.index) << c.what << " (remembered)";
}

const Colour kRed = make_colour(255, 0, 0);
const Colour kGreen = make_colour(0, 255, 0);
const Colour kGrey = make_colour(128, 128, 128);

// For (100, 90, 110) the squared distances are 2552 to grey, 30200 to black and 44225 to red. In
// the last case 30 * 30 = 900 loses to 3 * 17 * 17 = 867, though the summed differences, 30
// against 51, would choose the other entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestColourTest,
    ::testing::Values(
        NearestCase{"empty palette", {}, kRed, -1},
        NearestCase{"exact match", {kGreen, kGrey, kRed}, kRed, 2},
        NearestCase{"first of equal entries", {kGreen, kRed, kGrey, kRed}, kRed, 1},
        NearestCase{
            "exact match beats an earlier near one", {make_colour(254, 0, 0), kRed}, kRed, 1},
        NearestCase{"least squared distance", {kBlack, kGrey, kRed}, make_colour(100, 90, 110), 1},
        NearestCase{"tie goes to the first index",
                    {make_colour(10, 0, 0), make_colour(0, 10, 0)},
                    kBlack,
                    0},
        NearestCase{"tie after repeated colours",
                    {kGrey, make_colour(0, 10, 0), make_colour(0, 10, 0), make_colour(10, 0, 0)},
                    kBlack,
                    1},
        NearestCase{"squared distance, not summed differences",
                    {make_colour(30, 0, 0), make_colour(17, 17, 17)},
                    kBlack,
                    1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace morvex
