// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/view_marker.h"

#include <gtest/gtest.h>

namespace sigilmark {
namespace {

TEST(ViewMarker, ReachesEightPixelsBeforeAndEndsWithTheRectangle) {
    for (int zoom : {1, 2, 4}) {
        // At zoom 2 the left edge is (100 - 8) * 2 = 184 and the width (8 + 30 + 1) * 2 = 78: the
        // margin and the edge pixel scale with the rectangle.
        const ViewMarker marker = view_marker(IconRect{100, 50, 130, 70}, zoom);
        EXPECT_EQ(marker.left, 92 * zoom);
        EXPECT_EQ(marker.top, 42 * zoom);
        EXPECT_EQ(marker.width, 39 * zoom);   // 8 before, 30 across, the right edge itself
        EXPECT_EQ(marker.height, 29 * zoom);  // 8 above, 20 down, the bottom edge itself
    }
}

TEST(ViewMarker, FarNumbersDoNotOverflow) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. The width
    // alone, 4294967295, already needs 64 bits before margin and zoom are applied.
    const ViewMarker marker = view_marker(IconRect{-2147483647 - 1, 0, 2147483647, 0}, 4);
    EXPECT_EQ(marker.left, (-2147483648LL - 8) * 4);
    EXPECT_EQ(marker.width, (4294967295LL + 9) * 4);
}

// All four numbers lie on one axis: the current scroll position, the marker's start and length,
// and the position expected afterwards.
struct ScrollCase {
    const char* name;
    std::int64_t position;
    std::int64_t start;
    std::int64_t length;
    std::int64_t scrolled;
};

class LeastScroll : public ::testing::TestWithParam<ScrollCase> {};

// The visible area is 100 pixels wide.
TEST_P(LeastScroll, BringsTheMarkerIntoView) {
    const ScrollCase& c = GetParam();
    EXPECT_EQ(least_scroll(c.position, 100, c.start, c.length), c.scrolled);
}

// A marker past the end scrolls just until its end shows: 150 + 30 - 100 = 80. One wider than the
// area goes to its start, 150, as aligning its end at 350 would hide the start.
INSTANTIATE_TEST_SUITE_P(
    Spans, LeastScroll,
    ::testing::Values(ScrollCase{"AlreadyVisible", 50, 60, 30, 50},
                      ScrollCase{"ExactlyFilling", 50, 50, 100, 50},
                      ScrollCase{"BeforeTheAreaGoesToItsStart", 50, 20, 10, 20},
                      ScrollCase{"PartlyBefore", 50, 45, 10, 45},
                      ScrollCase{"BeyondTheAreaEndsAtItsEnd", 0, 150, 30, 80},
                      ScrollCase{"PartlyBeyond", 0, 90, 30, 20},
                      ScrollCase{"WiderThanTheAreaShowsItsStart", 0, 150, 300, 150},
                      ScrollCase{"Negative", 10, -16, 40, -16}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sigilmark
