// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/focus_frame.h"

#include <algorithm>

namespace sigilmark {
namespace {

// Leaves the top byte, alpha, out of the XOR.
constexpr std::uint32_t kColourBits = 0x00FFFFFFu;

struct Sheet {
    std::uint32_t* pixels;
    int width;
    int height;
    std::ptrdiff_t stride;

    void invert_dot(std::int64_t x, std::int64_t y) const {
        // The bounds are checked before the index is formed, so callers may pass coordinates
        // outside the sheet.
        if (x < 0 || y < 0 || x >= width || y >= height || (x + y) % 2 != 0) {
            return;
        }
        pixels[y * stride + x] ^= kColourBits;
    }

    // The dots of row y from x0 to x1 (exclusive), and of column x from y0 to y1 (exclusive).
    void invert_row(std::int64_t y, std::int64_t x0, std::int64_t x1) const {
        // Cutting the span to the sheet first keeps a huge rectangle cheap: from -2000000000 to 5,
        // only x = 0 to 4 are visited. A row outside the sheet is dropped by invert_dot.
        for (std::int64_t x = std::max<std::int64_t>(x0, 0); x < std::min<std::int64_t>(x1, width);
             ++x) {
            invert_dot(x, y);
        }
    }
    void invert_column(std::int64_t x, std::int64_t y0, std::int64_t y1) const {
        for (std::int64_t y = std::max<std::int64_t>(y0, 0); y < std::min<std::int64_t>(y1, height);
             ++y) {
            invert_dot(x, y);
        }
    }
};

}  // namespace

void invert_focus_frame(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride,
                        const IconRect& rect) {
    const std::int64_t left = std::min(rect.left, rect.right);
    const std::int64_t right = std::max(rect.left, rect.right);
    const std::int64_t top = std::min(rect.top, rect.bottom);
    const std::int64_t bottom = std::max(rect.top, rect.bottom);
    if (pixels == nullptr || left == right || top == bottom) {
        return;
    }
    const Sheet sheet{pixels, width, height, stride};
    sheet.invert_row(top, left, right);
    // In a rectangle one pixel high the last row is the first; inverting it again would erase it.
    if (bottom - 1 > top) {
        sheet.invert_row(bottom - 1, left, right);
    }
    // The rows already cover the corners, so the columns leave them out. For 0,0,4,4 the rows are
    // y = 0 and 3, and the columns take y = 1 and 2.
    sheet.invert_column(left, top + 1, bottom - 1);
    if (right - 1 > left) {
        sheet.invert_column(right - 1, top + 1, bottom - 1);
    }
}

}  // namespace sigilmark
