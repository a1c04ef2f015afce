// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/view_marker.h"

#include <algorithm>

namespace sigilmark {

namespace {
// Works out a zoomed box around a rectangle and the smallest scroll that shows it, one axis per
// call.
constexpr std::int64_t kMargin = 8;
}

// Left 10, right 20, zoom 2: left 4, width 38, end 42.
ViewMarker view_marker(const IconRect& rect, int zoom) {
    return ViewMarker{
        (std::int64_t{rect.left} - kMargin) * zoom,
        (std::int64_t{rect.top} - kMargin) * zoom,
        (std::int64_t{rect.right} - rect.left + kMargin + 1) * zoom,
        (std::int64_t{rect.bottom} - rect.top + kMargin + 1) * zoom,
    };
}

std::int64_t least_scroll(std::int64_t position, std::int64_t visible, std::int64_t start,
                          std::int64_t length) {
    if (start < position) {
        return start;
    }
    if (start + length > position + visible) {
        // A length of 200 in 100 visible pixels shows its beginning.
        return std::min(start + length - visible, start);
    }
    return position;
}

}  // namespace sigilmark
