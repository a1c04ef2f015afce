// SPDX-License-Identifier: GPL-3.0-or-later
// The part of the zoomed sheet that selecting a line brings into view, and the least scrolling
// that does it.
//
// The view marker reaches 8 sheet pixels beyond the icon rectangle to the left and above and
// ends with its right and bottom edges (included); it is measured in screen pixels from the
// image's top-left corner. Arithmetic is 64-bit: the rectangle may hold any 32-bit numbers.
#pragma once

#include <cstdint>

#include "rectangles/icon_rect.h"

namespace sigilmark {

struct ViewMarker {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

ViewMarker view_marker(const IconRect& rect, int zoom);

// The new start of a visible area of `visible` pixels now starting at `position`, moved by the
// least amount that shows [start, start + length): to `start` when that lies before the area;
// else, when start + length lies beyond the area, so that it ends there, but never past
// `start`. The caller limits the result to what its scroll bar allows.
std::int64_t least_scroll(std::int64_t position, std::int64_t visible, std::int64_t start,
                          std::int64_t length);

}  // namespace sigilmark
