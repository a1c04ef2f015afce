// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/edge_drag.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sigilmark {
namespace {

// Numbers read from a line may lie anywhere in 32 bits: the arithmetic is done in 64.
bool near(int position, std::int32_t edge) {
    const std::int64_t distance = std::int64_t{position} - edge;
    // Differences of -1, 0 and 1 pass: an edge at 10 is near for positions 9, 10 and 11.
    return distance > -2 && distance < 2;
}

bool between(int position, std::int32_t low, std::int32_t high) {
    return low <= position && position <= high;
}

std::int32_t moved_by(std::int32_t value, int travel) {
    const std::int64_t moved = std::int64_t{value} + travel;
    // Stops at the ends of the 32-bit range instead of wrapping: 2147483647 moved by 5 stays
    // 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        moved, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Edge edge_at(const IconRect& rect, int x, int y) {
    // These flags remember whether each pair was swapped, so that the hit can be named after the
    // original number. With left 50 and right 10, a hit at x = 10 is Edge::Right.
    const bool across = rect.left <= rect.right;
    const bool down = rect.top <= rect.bottom;
    const std::int32_t left = across ? rect.left : rect.right;
    const std::int32_t right = across ? rect.right : rect.left;
    const std::int32_t top = down ? rect.top : rect.bottom;
    const std::int32_t bottom = down ? rect.bottom : rect.top;
    // At a corner the vertical edge wins: in 10,20,30,40 the point 10,20 gives Left, not Top. The
    // point 9,19 gives None, as it lies outside both spans.
    if (near(x, left) && between(y, top, bottom)) {
        return across ? Edge::Left : Edge::Right;
    }
    if (near(x, right) && between(y, top, bottom)) {
        return across ? Edge::Right : Edge::Left;
    }
    if (near(y, top) && between(x, left, right)) {
        return down ? Edge::Top : Edge::Bottom;
    }
    if (near(y, bottom) && between(x, left, right)) {
        return down ? Edge::Bottom : Edge::Top;
    }
    return Edge::None;
}

// dx and dy are the whole travel since the press, applied to the pressed rectangle, so repeated
// calls do not add up. An edge may cross the opposite one.
IconRect with_edge_moved(const IconRect& pressed, Edge edge, int dx, int dy) {
    IconRect moved = pressed;
    switch (edge) {
        case Edge::Left:
            moved.left = moved_by(pressed.left, dx);
            break;
        case Edge::Right:
            moved.right = moved_by(pressed.right, dx);
            break;
        case Edge::Top:
            moved.top = moved_by(pressed.top, dy);
            break;
        case Edge::Bottom:
            moved.bottom = moved_by(pressed.bottom, dy);
            break;
        case Edge::None:
            break;
    }
    return moved;
}

}  // namespace sigilmark
