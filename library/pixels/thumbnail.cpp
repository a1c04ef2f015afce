// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/pixels/thumbnail.h"

#include <vector>

#include "library/pixels/decoded_image.h"

namespace morvex {

// Scales by picking one source pixel for each target pixel, with columns looked up in a table and
// rows computed as they are reached.
ScreenImage thumbnail(const ScreenImage& source, int width, int height) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    ScreenImage out(width, height, to_screen(kBlack));
    if (source.width <= 0 || source.height <= 0 ||
        source.pixels.size() != std::size_t(source.width) * source.height) {
        return out;
    }
    // The source column of every target column, worked out once.
    std::vector<int> column(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // The product is 64-bit so it cannot overflow, and rounding down keeps the column below
        // source.width: 10 columns shrunk to 4 take 0, 2, 5 and 7.
        column[std::size_t(x)] = int(std::int64_t(x) * source.width / width);
    }
    for (int y = 0; y < height; ++y) {
        const ScreenPixel* src =
            source.pixels.data() +
            std::size_t(std::int64_t(y) * source.height / height) * source.width;
        ScreenPixel* dst = out.pixels.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            dst[x] = src[column[std::size_t(x)]];
        }
    }
    return out;
}

}  // namespace morvex
