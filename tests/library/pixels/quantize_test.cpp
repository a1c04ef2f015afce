// SPDX-License-Identifier: GPL-3.0-or-later
// The quantizer: pictures of few colours taken exactly, pictures of many reduced by
// libimagequant within a stated error, transparent pixels on index 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "library/pixels/quantize.h"
#include "tests/library/gradient_picture.h"

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture of the pixels given as (red, green, blue, alpha), one row.
RgbaImage row_of(std::vector<std::array<std::uint8_t, 4>> pixels) {
    // The picture is as wide as the list is long, so pixel i of the list sits at (i, 0) and
    // repeated colours are kept as separate pixels.
    RgbaImage image(int(pixels.size()), 1);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::copy(pixels[i].begin(), pixels[i].end(), image.at(int(i), 0));
    }
    return image;
}

// Every visible pixel's colour as its palette entry says; transparent ones must be index 0.
void expect_same_colours(const RgbaImage& image, const Bitmap8& out, bool transparent_index0) {
    // A failed ASSERT leaves only this helper, not the test that called it; here that is enough to
    // keep the loops off pixels that may not exist.
    ASSERT_EQ(out.width, image.width);
    ASSERT_EQ(out.height, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            // A transparent pixel is checked by index alone, because its own colour is dropped:
            // (9, 9, 9, 0) has no palette entry to compare with.
            if (transparent_index0 && p[3] == 0) {
                EXPECT_EQ(out.at(x, y), 0) << x << "," << y;
                continue;
            }
            // The lookup goes through the palette, so this holds for any order of entries. The
            // order itself is checked by the palette comparison in the test.
            EXPECT_EQ(out.colour_at(x, y), make_colour(p[0], p[1], p[2])) << x << "," << y;
        }
    }
}

// One picture with the exact palette, in order, that it must give. The name becomes part of the
// test's name, so it holds letters and digits only.
struct ExactCase {
    const char* name;
    RgbaImage image;
    QuantizeOptions options;
    Palette palette;
};

class QuantizeExactTest : public ::testing::TestWithParam<ExactCase> {};

TEST_P(QuantizeExactTest, TakesTheColoursAsTheyAre) {
    const ExactCase& c = GetParam();
    const Result<Bitmap8> out = quantize(c.image, c.options);
    // The result may be read through only after this check; a failure prints the error instead.
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(out->palette, c.palette);
    expect_same_colours(c.image, *out, c.options.transparent_index0);
}

const Colour kRedC = make_colour(255, 0, 0);
const Colour kGreenC = make_colour(0, 255, 0);
const Colour kBlueC = make_colour(0, 0, 255);

// 256 colours of their own: red and green levels.
RgbaImage many(int count, std::uint8_t alpha = 255) {
    RgbaImage image(count, 1);
    for (int i = 0; i < count; ++i) {
        std::uint8_t* p = image.at(i, 0);
        // Red rises while green falls, so each i gives its own colour up to a count of 256. At i =
        // 256 both bytes would wrap and repeat the first colour.
        p[0] = std::uint8_t(i);
        p[1] = std::uint8_t(255 - i);
        p[2] = 7;
        p[3] = alpha;
    }
    return image;
}

Palette many_palette(int count) {
    Palette p;
    for (int i = 0; i < count; ++i) {
        p.push_back(make_colour(std::uint8_t(i), std::uint8_t(255 - i), 7));
    }
    // The entries are made with red rising, but green weighs 256 times as much in the colour value
    // and falls as red rises. Sorting therefore turns the order round: for 256 colours the first
    // entry is (255, 0, 7) and the last (0, 255, 7).
    std::sort(p.begin(), p.end());
    return p;
}

Palette black_then(Palette p) {
    // Black goes in front even if the palette already holds it, and every other entry moves up by
    // one index.
    p.insert(p.begin(), kBlack);
    return p;
}

// The options in braces are the number of colours, dithering and transparent_index0. The cases at
// the limit matter most: 256 colours in 256 entries, and 4 in 4 with dithering asked for, must
// still come out exact.
INSTANTIATE_TEST_SUITE_P(
    Pictures, QuantizeExactTest,
    ::testing::Values(
        // Ascending colour value (red + 256 green + 65536 blue), each colour once.
        ExactCase{"ascending",
                  row_of({{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}),
                  {},
                  {kRedC, kGreenC, kBlueC}},
        // Without transparent_index0 alpha is not looked at: a transparent pixel keeps its colour.
        ExactCase{"alphaIgnored", row_of({{0, 0, 255, 0}, {255, 0, 0, 255}}), {}, {kRedC, kBlueC}},
        // Transparent pixels take index 0, black; an opaque black pixel an entry of its own.
        ExactCase{"transparentIndex0",
                  row_of({{9, 9, 9, 0}, {0, 0, 0, 255}, {255, 0, 0, 128}, {0, 0, 0, 0}}),
                  {256, false, true},
                  {kBlack, kBlack, kRedC}},
        ExactCase{
            "allTransparent", row_of({{1, 2, 3, 0}, {4, 5, 6, 0}}), {256, false, true}, {kBlack}},
        ExactCase{"atTheLimit", many(256), {256, false, false}, many_palette(256)},
        ExactCase{"atAFewerLimit", many(4), {4, true, false}, many_palette(4)},
        ExactCase{"atTheLimitBesideTransparent",
                  [] {
                      RgbaImage image = many(256);
                      image.at(0, 0)[3] = 0;  // 255 visible colours left
                      return image;
                  }(),
                  {256, false, true},
                  [] {
                      Palette p = many_palette(256);
                      // Pixel 0 was the only one with this colour, so hiding it takes the entry
                      // out of the palette. The 255 left and the black for index 0 fill the 256
                      // entries exactly.
                      p.erase(std::find(p.begin(), p.end(), make_colour(0, 255, 7)));
                      return black_then(p);
                  }()}),
    [](const auto& info) { return std::string(info.param.name); });

// The mean absolute difference of red, green and blue between the picture and the bitmap,
// over the visible pixels.
double mean_error(const RgbaImage& image, const Bitmap8& out) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            if (p[3] == 0) {
                continue;
            }
            const Colour c = out.colour_at(x, y);
            // The bytes widen to int before the subtraction, so a difference can be negative until
            // abs. A pixel (10, 20, 30) shown as (12, 20, 27) adds 5 to the sum and 3 to the
            // count, a mean of 1.67.
            sum += std::abs(p[0] - red(c)) + std::abs(p[1] - green(c)) + std::abs(p[2] - blue(c));
            n += 3;
        }
    }
    // The picture needs at least one visible pixel, or this divides zero by zero.
    return sum / double(n);
}

// The 5000-colour gradient with a transparent frame two pixels wide.
RgbaImage framed_gradient() {
    RgbaImage image = test::gradient_picture(100, 50);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Only alpha is cleared, the colour bytes stay. The frame leaves 96 x 46 = 4416
            // visible pixels, still far more colours than a palette holds.
            if (x < 2 || y < 2 || x >= image.width - 2 || y >= image.height - 2) {
                image.at(x, y)[3] = 0;
            }
        }
    }
    return image;
}

// The result is judged by its mean error and not by an expected palette, since the choice of
// colours is left to the library.
struct ReducedCase {
    const char* name;
    RgbaImage image;
    QuantizeOptions options;
    double largest_mean_error;  // of red, green and blue, 0 to 255
};

class QuantizeReducedTest : public ::testing::TestWithParam<ReducedCase> {};

TEST_P(QuantizeReducedTest, KeepsWithinTheErrorAndThePalette) {
#ifndef MORVEX_HAVE_IMAGEQUANT
    // The skip returns from the test, so nothing below it runs in such a build.
    GTEST_SKIP() << "built without libimagequant";
#endif
    const ReducedCase& c = GetParam();
    const Result<Bitmap8> out = quantize(c.image, c.options);
    ASSERT_TRUE(out.ok()) << out.error();
    ASSERT_EQ(out->width, c.image.width);
    ASSERT_EQ(out->height, c.image.height);
    EXPECT_LE(out->palette.size(), std::size_t(c.options.colours));
    // The set is sorted, so its last element is the largest index in use. It must lie below the
    // palette's size: 16 entries allow indices up to 15.
    const std::set<std::uint8_t> used(out->pixels.begin(), out->pixels.end());
    EXPECT_LT(std::size_t(*used.rbegin()), out->palette.size());
    if (c.options.transparent_index0) {
        EXPECT_EQ(out->palette[0], kBlack);
        for (std::size_t i = 0; i < out->pixels.size(); ++i) {
            // This holds both ways: a transparent pixel must be on index 0, and a visible one must
            // not be, even if it is black. Byte i * 4 + 3 is the alpha of pixel i.
            EXPECT_EQ(out->pixels[i] == 0, c.image.pixels[i * 4 + 3] == 0) << i;
        }
    }
    const double error = mean_error(c.image, *out);
    EXPECT_LT(error, c.largest_mean_error);
    RecordProperty("mean_error", std::to_string(error));
    std::printf("mean error of %s: %.2f\n", c.name, error);
}

// Dithered cases get a slightly wider bound than their plain twins, and 16 colours a much wider
// one. The smallest excess is 256 visible colours for the 255 entries beside index 0; neighbours
// there differ by one level in red and green, hence the tight bound of 1.0.
INSTANTIATE_TEST_SUITE_P(
    Pictures, QuantizeReducedTest,
    ::testing::Values(
        ReducedCase{"gradient256", test::gradient_picture(100, 50), {256, false, false}, 4.0},
        ReducedCase{
            "gradient256Dithered", test::gradient_picture(100, 50), {256, true, false}, 4.5},
        ReducedCase{"gradient255Transparent", framed_gradient(), {256, false, true}, 4.0},
        ReducedCase{"gradient255TransparentDithered", framed_gradient(), {256, true, true}, 4.5},
        // One more colour than the palette takes beside index 0.
        ReducedCase{"oneColourTooMany", many(256), {256, false, true}, 1.0},
        ReducedCase{"sixteenColours", test::gradient_picture(100, 50), {16, false, false}, 16.0}),
    [](const auto& info) { return std::string(info.param.name); });

// 64 entries are too few for the gradient, so both calls have to reduce it and differ only in the
// dithering option.
TEST(QuantizeTest, DitheringChangesThePixels) {
#ifndef MORVEX_HAVE_IMAGEQUANT
    GTEST_SKIP() << "built without libimagequant";
#endif
    const RgbaImage image = test::gradient_picture(100, 50);
    const Result<Bitmap8> plain = quantize(image, {64, false, false});
    const Result<Bitmap8> dithered = quantize(image, {64, true, false});
    ASSERT_TRUE(plain.ok() && dithered.ok());
    EXPECT_NE(plain->pixels, dithered->pixels);
}

// Two entries with index 0 for the transparent pixels leave one colour: the mean.
TEST(QuantizeTest, OneVisibleColourIsTheMean) {
    // The means are (10 + 20) / 2 = 15, then 30 and 45. The transparent pixel must stay out of
    // them: counted in, it would pull red down to 10. There is no skip here, so this is expected
    // with or without libimagequant.
    const RgbaImage image = row_of({{10, 20, 30, 255}, {20, 40, 60, 255}, {0, 0, 0, 0}});
    const Result<Bitmap8> out = quantize(image, {2, false, true});
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(out->palette, (Palette{kBlack, make_colour(15, 30, 45)}));
    EXPECT_EQ(out->pixels, (Bytes{1, 1, 0}));
}

TEST(QuantizeTest, RefusesWhatCannotBeMade) {
    RgbaImage short_pixels(3, 3);
    // The picture still says 3 x 3, which needs 36 bytes, but now holds 35.
    short_pixels.pixels.pop_back();
    // The colour counts 1 and 257 lie just outside the 2 to 256 used by the other tests; the last
    // two cases have a valid count and a bad picture.
    const struct {
        RgbaImage image;
        int colours;
    } cases[] = {{many(4), 1}, {many(4), 257}, {RgbaImage(), 256}, {short_pixels, 256}};
    for (const auto& c : cases) {
        const Result<Bitmap8> out = quantize(c.image, {c.colours, false, false});
        EXPECT_FALSE(out.ok()) << c.colours;
        EXPECT_FALSE(out.error().empty());
    }
}

#ifndef MORVEX_HAVE_IMAGEQUANT
// Five colours are one more than the limit of 4, the smallest picture that cannot be taken
// exactly. The message must name the limit that was asked for.
TEST(QuantizeTest, WithoutTheQuantizerMoreColoursFail) {
    const Result<Bitmap8> out = quantize(many(5), {4, false, false});
    ASSERT_FALSE(out.ok());
    EXPECT_NE(out.error().find("more than 4 colours"), std::string::npos) << out.error();
}
#endif

}  // namespace
}  // namespace morvex
