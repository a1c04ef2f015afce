// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels compared and the picture of their differences: its three panels, and where it marks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "library/diff/picture_difference.h"

namespace morvex {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Copies the four bytes of p into each pixel, so RgbaImage must hold four bytes a pixel in the
// same red, green, blue, alpha order as Pixel.
RgbaImage filled(int width, int height, Pixel p) {
    RgbaImage picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::memcpy(picture.at(x, y), p.data(), p.size());
        }
    }
    return picture;
}

// x and y must lie inside the picture, since nothing here checks them before the four bytes are
// written.
void set(RgbaImage& picture, int x, int y, Pixel p) {
    std::memcpy(picture.at(x, y), p.data(), p.size());
}

Pixel get(const RgbaImage& picture, int x, int y) {
    Pixel p{};
    std::memcpy(p.data(), picture.at(x, y), p.size());
    return p;
}

constexpr Pixel kMagenta = {255, 0, 255, 255};

TEST(PictureDifference, CountsEveryChannelButTakesTransparentPixelsAsAlike) {
    const RgbaImage old_picture = filled(4, 3, {10, 20, 30, 255});
    RgbaImage new_picture = old_picture;
    EXPECT_EQ(count_differing_pixels(old_picture, new_picture), 0u);
    set(new_picture, 0, 0, {11, 20, 30, 255});  // red
    set(new_picture, 1, 0, {10, 20, 31, 255});  // blue
    set(new_picture, 2, 0, {10, 20, 30, 254});  // alpha
    set(new_picture, 3, 2, {0, 0, 0, 0});       // gone
    // Pixels are counted, not channels: three differ by one step in a single channel and the
    // fourth in all four channels, and each adds one.
    EXPECT_EQ(count_differing_pixels(old_picture, new_picture), 4u);

    const RgbaImage clear_a = filled(2, 2, {1, 2, 3, 0});
    const RgbaImage clear_b = filled(2, 2, {200, 0, 9, 0});
    // The colours differ in every pixel, but alpha is 0 on both sides, so nothing visible differs.
    EXPECT_EQ(count_differing_pixels(clear_a, clear_b), 0u);
}

// Outside the smaller picture everything is transparent: only what shows there differs.
TEST(PictureDifference, PicturesOfTwoSizesAreComparedOverTheLarger) {
    RgbaImage large = filled(4, 4, {0, 0, 0, 0});
    set(large, 3, 3, {5, 5, 5, 255});
    set(large, 0, 3, {5, 5, 5, 255});
    const RgbaImage small = filled(2, 2, {0, 0, 0, 0});
    // Both opaque pixels lie in row 3, outside the 2 x 2 picture. The other 14 are transparent on
    // both sides, and swapping the arguments must not change the count.
    EXPECT_EQ(count_differing_pixels(large, small), 2u);
    EXPECT_EQ(count_differing_pixels(small, large), 2u);
}

TEST(PictureDifference, ShowsOldNewAndTheMarkedPixelsSideBySide) {
    const RgbaImage old_picture = filled(5, 2, {200, 100, 50, 255});
    RgbaImage new_picture = old_picture;
    set(new_picture, 1, 0, {0, 0, 0, 0});
    set(new_picture, 4, 1, {255, 0, 255, 255});  // magenta in the picture itself
    const RgbaImage shown = difference_picture(old_picture, new_picture);
    // Three panels of 5 pixels in one row: old from x = 0, new from x = 5, marks from x = 10.
    ASSERT_EQ(shown.width, 15);
    ASSERT_EQ(shown.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            EXPECT_EQ(get(shown, x, y), get(old_picture, x, y));
            EXPECT_EQ(get(shown, 5 + x, y), get(new_picture, x, y));
            const bool differs = (x == 1 && y == 0) || (x == 4 && y == 1);
            if (differs) {
                // At (4, 1) the new picture is magenta itself, so this colour in the second panel
                // is picture content and in the third a mark.
                EXPECT_EQ(get(shown, 10 + x, y), kMagenta);
            } else {
                // An unchanged pixel is shown at half brightness with its alpha kept: 200, 100, 50
                // becomes 100, 50, 25. The extra parentheses keep the macro from splitting the
                // braces at their commas.
                EXPECT_EQ(get(shown, 10 + x, y), (Pixel{100, 50, 25, 255}));
            }
        }
    }
}

TEST(PictureDifference, ThePanelsOfTwoSizesAreAsLargeAsTheLarger) {
    const RgbaImage old_picture = filled(3, 1, {9, 9, 9, 255});
    const RgbaImage new_picture = filled(2, 2, {9, 9, 9, 255});
    const RgbaImage shown = difference_picture(old_picture, new_picture);
    // Width and height are each taken from the larger picture: max(3, 2) = 3 and max(1, 2) = 2, so
    // three panels are 9 wide and 2 high.
    ASSERT_EQ(shown.width, 9);
    ASSERT_EQ(shown.height, 2);
    // Only in the old: (2, 0); only in the new: (0, 1) and (1, 1).
    int marked = 0;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            marked += get(shown, 6 + x, y) == kMagenta ? 1 : 0;
        }
    }
    // Of the six places, (0, 0) and (1, 0) are equal in both pictures and (2, 1) lies in neither,
    // which leaves three marks.
    EXPECT_EQ(marked, 3);
    EXPECT_EQ(get(shown, 8, 0), kMagenta);
    EXPECT_EQ(get(shown, 6, 1), kMagenta);
    EXPECT_EQ(get(shown, 8, 1), (Pixel{0, 0, 0, 255}));  // in neither: transparent, dimmed
}

}  // namespace
}  // namespace morvex
