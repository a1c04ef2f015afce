// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/focus_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace sigilmark {
namespace {

// Draws focus frames with invert_focus_frame on a small patterned sheet and compares the pixels
// before and after. changedPixels turns the difference into rows of text, which most tests match
// against a drawn picture. The remaining tests invert twice to show that the same call also
// removes the frame.
constexpr int kWidth = 12;
constexpr int kHeight = 10;
constexpr std::ptrdiff_t kStride = 13;  // one spare pixel a row, never touched

std::vector<std::uint32_t> patternedSheet() {
    std::vector<std::uint32_t> pixels(std::size_t(kStride) * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The multiplier is odd, so the low 24 bits differ for every pixel of the sheet, and a
        // colour written to the wrong place shows up. The top byte stays FF.
        pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u & 0xFFFFFFu);
    }
    return pixels;
}

// Which pixels a frame changed: 1 where inverted, 0 elsewhere, row by row.
std::vector<std::string> changedPixels(const IconRect& rect) {
    std::vector<std::uint32_t> before = patternedSheet();
    std::vector<std::uint32_t> after = before;
    invert_focus_frame(after.data(), kWidth, kHeight, kStride, rect);
    std::vector<std::string> rows;
    for (int y = 0; y < kHeight; ++y) {
        std::string row;
        // Runs to the stride and not to the width, so a write into the spare pixel would appear in
        // the row.
        for (int x = 0; x < kStride; ++x) {
            const std::size_t i = std::size_t(y) * kStride + x;
            if (after[i] == before[i]) {
                row += '.';
            } else {
                // The three colour bytes must be inverted and the top byte left alone. EXPECT is
                // used because ASSERT cannot stand in a function that returns a value.
                EXPECT_EQ(after[i], before[i] ^ 0x00FFFFFFu) << x << "," << y;
                row += '1';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The inverted pixels are those border pixels where x + y is even: (5, 1) is one, the corner (6,
// 1) is not, and (6, 2) is one again.
TEST(FocusFrame, InvertsEveryOtherBorderPixelRightAndBottomExclusive) {
    const std::vector<std::string> expected = {
        ".............",  //
        ".1.1.1.......",  // top row, x from 1 to 6
        "......1......",  // right column at x = 6 (right 7 exclusive)
        ".1...........",  //
        "......1......",  //
        ".1.1.1.......",  // bottom row at y = 5 (bottom 6 exclusive)
        ".............", ".............", ".............", ".............",
    };
    EXPECT_EQ(changedPixels(IconRect{1, 1, 7, 6}), expected);
}

TEST(FocusFrame, RectangleDrawnTowardsTheUpperLeftShowsTheSameFrame) {
    EXPECT_EQ(changedPixels(IconRect{7, 6, 1, 1}), changedPixels(IconRect{1, 1, 7, 6}));
}

TEST(FocusFrame, IsClippedToTheSheet) {
    const std::vector<std::string> rows = changedPixels(IconRect{-3, 8, 20, 40});
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(rows[y].back(), '.') << "the spare pixel of row " << y;
    }
    // Of this frame just the top row reaches the sheet. Its sides at x = -3 and x = 19 and its
    // bottom at y = 39 lie outside, which leaves row 9 untouched.
    EXPECT_EQ(rows[8], "1.1.1.1.1.1..");
    EXPECT_EQ(rows[9], ".............");
}

class FocusFrameTwice : public ::testing::TestWithParam<IconRect> {};

TEST_P(FocusFrameTwice, LeavesNoTrace) {
    const std::vector<std::uint32_t> before = patternedSheet();
    std::vector<std::uint32_t> pixels = before;
    invert_focus_frame(pixels.data(), kWidth, kHeight, kStride, GetParam());
    invert_focus_frame(pixels.data(), kWidth, kHeight, kStride, GetParam());
    EXPECT_EQ(pixels, before);
}

// The last rectangle is 4294967295 wide, too much for 32 bits, so sizes must not be computed in
// int, and clipping must come before any walk along the border.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, FocusFrameTwice,
    ::testing::Values(IconRect{0, 0, 0, 0}, IconRect{2, 2, 3, 3}, IconRect{2, 2, 3, 9},
                      IconRect{2, 2, 9, 3}, IconRect{1, 1, 7, 6}, IconRect{0, 0, 12, 10},
                      IconRect{-5, -5, 50, 50}, IconRect{9, 9, 2, 2},
                      IconRect{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}));

TEST(FocusFrame, EmptyRectangleChangesNothing) {
    const std::vector<std::string> none(kHeight, std::string(kStride, '.'));
    EXPECT_EQ(changedPixels(IconRect{3, 3, 3, 8}), none);
    EXPECT_EQ(changedPixels(IconRect{3, 3, 8, 3}), none);
}

// Top and bottom border are the same row here. Inverting it once for each would cancel out and
// leave no frame.
TEST(FocusFrame, OnePixelHighRectangleIsOneDottedRow) {
    std::vector<std::string> expected(kHeight, std::string(kStride, '.'));
    expected[2] = "..1.1........";
    EXPECT_EQ(changedPixels(IconRect{2, 2, 6, 3}), expected);
}

}  // namespace
}  // namespace sigilmark
