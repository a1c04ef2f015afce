// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/edge_drag.h"

#include <gtest/gtest.h>

#include <limits>

namespace sigilmark {
namespace {

// Checks the two steps of dragging a rectangle's edge: edge_at finds the edge under a point, and
// with_edge_moved shifts that edge by the travel. The four numbers of an IconRect are left, top,
// right and bottom, and most tables start from this one rectangle. The rest cover narrow and
// reversed rectangles and numbers at the ends of 32 bits, where plain int arithmetic would
// overflow.
const IconRect kRect{10, 20, 30, 40};

struct HitCase {
    int x;
    int y;
    Edge edge;
};

class EdgeAt : public ::testing::TestWithParam<HitCase> {};

TEST_P(EdgeAt, FindsTheEdgeWithinOnePixel) {
    EXPECT_EQ(edge_at(kRect, GetParam().x, GetParam().y), GetParam().edge);
}

// At the corner (10, 20) both Left and Top match, and Left wins. At (10, 19) y lies outside 20 to
// 40, which rules out Left, but Top is one pixel away and x is within 10 to 30. At (9, 19) each
// edge is ruled out by the other coordinate.
INSTANTIATE_TEST_SUITE_P(
    Points, EdgeAt,
    ::testing::Values(
        // Within one pixel of an edge, between the other two (both included).
        HitCase{10, 30, Edge::Left}, HitCase{9, 30, Edge::Left}, HitCase{11, 30, Edge::Left},
        HitCase{8, 30, Edge::None}, HitCase{12, 30, Edge::None}, HitCase{30, 30, Edge::Right},
        HitCase{29, 30, Edge::Right}, HitCase{31, 30, Edge::Right}, HitCase{32, 30, Edge::None},
        HitCase{20, 20, Edge::Top}, HitCase{20, 19, Edge::Top}, HitCase{20, 21, Edge::Top},
        HitCase{20, 18, Edge::None}, HitCase{20, 40, Edge::Bottom}, HitCase{20, 41, Edge::Bottom},
        HitCase{20, 42, Edge::None},
        // Along an edge its ends belong to it; a pixel beyond them does not, even within one
        // pixel of the other edge.
        HitCase{10, 20, Edge::Left}, HitCase{10, 40, Edge::Left}, HitCase{10, 19, Edge::Top},
        HitCase{30, 41, Edge::Bottom}, HitCase{9, 19, Edge::None}, HitCase{31, 41, Edge::None},
        HitCase{10, 42, Edge::None},
        // Inside and far away.
        HitCase{20, 30, Edge::None}, HitCase{100, 100, Edge::None}, HitCase{-5, -5, Edge::None}));

// With edges at 10 and 11, x = 11 is within one pixel of both, so the order of the checks decides.
// At x = 12 the left edge is two pixels away and Right remains reachable. Top goes before Bottom
// in the same way.
TEST(EdgeAt, LeftWinsOverRightOnANarrowRectangle) {
    EXPECT_EQ(edge_at(IconRect{10, 0, 11, 10}, 11, 5), Edge::Left);
    EXPECT_EQ(edge_at(IconRect{10, 0, 11, 10}, 12, 5), Edge::Right);
    EXPECT_EQ(edge_at(IconRect{0, 10, 10, 11}, 5, 11), Edge::Top);
}

struct ReversedCase {
    const char* name;
    IconRect rect;
    int x;
    int y;
    Edge edge;
};

class EdgeAtReversed : public ::testing::TestWithParam<ReversedCase> {};

// A rectangle drawn towards the upper left has its edges where the frame shows them; the edge
// named is the number that holds it.
TEST_P(EdgeAtReversed, NamesTheNumberThatHoldsTheEdge) {
    EXPECT_EQ(edge_at(GetParam().rect, GetParam().x, GetParam().y), GetParam().edge);
}

// In {10, 40, 30, 20} the bottom number is 20, so a point on the upper line at y = 20 gives
// Bottom. The span along an edge must be put in order too: {20, 20, 10, 12} accepts y = 15 for its
// right edge at x = 10 because 15 lies between 12 and 20.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, EdgeAtReversed,
    ::testing::Values(ReversedCase{"UpsideDownLeft", {10, 40, 30, 20}, 10, 30, Edge::Left},
                      ReversedCase{"UpsideDownUpper", {10, 40, 30, 20}, 20, 20, Edge::Bottom},
                      ReversedCase{"UpsideDownLower", {10, 40, 30, 20}, 20, 41, Edge::Top},
                      ReversedCase{"MirroredLeftmost", {30, 20, 10, 40}, 9, 30, Edge::Right},
                      ReversedCase{"MirroredRightmost", {30, 20, 10, 40}, 31, 30, Edge::Left},
                      ReversedCase{"MirroredTop", {30, 20, 10, 40}, 20, 20, Edge::Top},
                      ReversedCase{"BothLeftmost", {20, 20, 10, 12}, 10, 15, Edge::Right},
                      ReversedCase{"BothUpper", {20, 20, 10, 12}, 15, 12, Edge::Bottom},
                      ReversedCase{"BothInside", {20, 20, 10, 12}, 15, 16, Edge::None}),
    [](const auto& info) { return std::string(info.param.name); });

// The distance from kMin to 0 is 2147483648, one more than 32 signed bits can hold, so distances
// need a wider type.
TEST(EdgeAt, FarNumbersDoNotOverflow) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(edge_at(IconRect{kMin, kMin, kMax, kMax}, 0, 0), Edge::None);
    EXPECT_EQ(edge_at(IconRect{kMin, kMin, kMax, kMax}, kMax, 0), Edge::Right);
}

struct MoveCase {
    Edge edge;
    IconRect moved;
};

class EdgeMoved : public ::testing::TestWithParam<MoveCase> {};

// Left and Right take just the 5, Top and Bottom just the -25. Bottom goes from 40 to 15, above
// the top at 20: an edge may pass its opposite, and the rectangle is then reversed.
TEST_P(EdgeMoved, MovesOnlyTheDraggedEdgeByTheTravel) {
    EXPECT_EQ(with_edge_moved(kRect, GetParam().edge, 5, -25), GetParam().moved);
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeMoved,
                         ::testing::Values(MoveCase{Edge::Left, {15, 20, 30, 40}},
                                           MoveCase{Edge::Right, {10, 20, 35, 40}},
                                           MoveCase{Edge::Top, {10, -5, 30, 40}},
                                           MoveCase{Edge::Bottom, {10, 20, 30, 15}},
                                           MoveCase{Edge::None, {10, 20, 30, 40}}));

// kMax - 1 plus 10 is held at kMax instead of wrapping round to a negative number.
TEST(EdgeMoved, StopsAtTheEndsOf32Bits) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(with_edge_moved(IconRect{0, 0, kMax - 1, 0}, Edge::Right, 10, 0).right, kMax);
}

}  // namespace
}  // namespace sigilmark
