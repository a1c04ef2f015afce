// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails of decoded pictures: nearest pixel, no smoothing.
#include <gtest/gtest.h>

#include "library/pixels/thumbnail.h"

namespace morvex {
namespace {

// A picture whose every pixel tells its own position.
ScreenImage numbered(int w, int h) {
    ScreenImage s(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The low 12 bits hold x and the bits above them y, so the values stay distinct while
            // both sides are below 4096: pixel (2, 1) becomes 0xFF001002. The alpha byte stays
            // full.
            s.at(x, y) = 0xFF000000u | ScreenPixel(y << 12 | x);
        }
    }
    return s;
}

struct ThumbCase {
    int source_width;
    int source_height;
    int width;
    int height;
};

class ThumbnailTest : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(ThumbnailTest, EachPixelTakesTheSourcePixelUnderIt) {
    const ThumbCase& c = GetParam();
    const ScreenImage source = numbered(c.source_width, c.source_height);
    const ScreenImage t = thumbnail(source, c.width, c.height);
    // A wrong size stops the test here, before the loops read pixels by the expected width and
    // height.
    ASSERT_EQ(t.width, c.width);
    ASSERT_EQ(t.height, c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Multiplying before dividing keeps the fraction until the end. For 510 to 105, x =
            // 104 gives 53040 / 105 = 505, where dividing first would give 416. Enlarging 2 to 4
            // repeats pixels: x = 0, 1, 2, 3 read 0, 0, 1, 1.
            const int sx = x * c.source_width / c.width;
            const int sy = y * c.source_height / c.height;
            ASSERT_EQ(t.at(x, y), source.at(sx, sy)) << x << "," << y;
        }
    }
    EXPECT_EQ(source.pixels, numbered(c.source_width, c.source_height).pixels) << "unchanged";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThumbnailTest,
                         ::testing::Values(ThumbCase{180, 180, 90, 90},
                                           ThumbCase{510, 260, 105, 52},
                                           ThumbCase{260, 260, 52, 52}, ThumbCase{100, 75, 40, 30},
                                           ThumbCase{2, 2, 4, 4}, ThumbCase{3, 1, 3, 1},
                                           ThumbCase{1, 1, 5, 3}));

TEST(ThumbnailTest, HalvingTakesEveryOtherPixel) {
    // The single row reads source row 0, where the number is just x, so columns 0 and 2 are
    // expected.
    const ScreenImage t = thumbnail(numbered(4, 2), 2, 1);
    EXPECT_EQ(t.pixels, (std::vector<ScreenPixel>{0xFF000000u, 0xFF000002u}));
}

TEST(ThumbnailTest, EmptySourceGivesBlackAndBadSizesGiveNothing) {
    const ScreenImage black = thumbnail(ScreenImage(), 3, 2);
    EXPECT_EQ(black.pixels, std::vector<ScreenPixel>(6, 0xFF000000u));
    // The last pair asks for 2^32 pixels, a count that does not fit in 32 bits.
    for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {1 << 16, 1 << 16}}) {
        const ScreenImage t = thumbnail(numbered(4, 4), w, h);
        EXPECT_TRUE(t.pixels.empty()) << w << "x" << h;
    }
}

}  // namespace
}  // namespace morvex
