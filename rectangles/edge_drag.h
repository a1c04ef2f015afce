// SPDX-License-Identifier: GPL-3.0-or-later
// Which edge of the icon rectangle lies under the mouse, and moving that edge.
//
// Positions are icon sheet pixels. The hit test works on the rectangle with its edges in order,
// so one drawn towards the upper left (left > right or top > bottom) has its edges too: a point
// is on an edge when it lies within one pixel of it and between the two other edges (both
// included); the leftmost edge is tested first, then the rightmost, the upper and the lower,
// so the first that holds wins. The edge named is the number that holds it: the leftmost edge
// of a rectangle whose right is below its left is Edge::Right. The numbers themselves are
// never put in order.
#pragma once

#include "rectangles/icon_rect.h"

namespace sigilmark {

enum class Edge { None, Left, Right, Top, Bottom };

// The number (left, right, top or bottom) whose edge lies under the point.
Edge edge_at(const IconRect& rect, int x, int y);

// The rectangle as it was at the press, with only `edge` moved by the mouse's travel since.
IconRect with_edge_moved(const IconRect& pressed, Edge edge, int dx, int dy);

}  // namespace sigilmark
