// Which edge of the icon rectangle lies under the mouse, and moving that edge.
//
// Positions are icon sheet pixels. A point is on an edge when it lies within one pixel of it
// and between the two other edges (both included); left is tested first, then right, top and
// bottom, so the first that holds wins.
#pragma once

#include "rectangles/icon_rect.h"

namespace sigilmark {

enum class Edge { None, Left, Right, Top, Bottom };

Edge edge_at(const IconRect& rect, int x, int y);

// The rectangle as it was at the press, with only `edge` moved by the mouse's travel since.
IconRect with_edge_moved(const IconRect& pressed, Edge edge, int dx, int dy);

}  // namespace sigilmark
