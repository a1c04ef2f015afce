// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/row_run7_codec.h"

#include <algorithm>
#include <array>

namespace morvex {

namespace {

// Decodes rows of skips and literal runs into RGBA or palette pixels. One walker parses the bytes
// and clips to the picture, while each decoder passes it a callback that stores a pixel. Both
// check the size before allocating, and pixels that no run reaches keep their initial value.
constexpr std::uint8_t kSkipOp = 0x80;

// Walks the rows of the data and calls draw(row, x, index) for every drawn pixel that falls
// inside the picture. Returns whether height op counts and the final 0 were read.
template <typename Draw>
bool walk_rows(int width, int height, std::span<const std::uint8_t> data, const Draw& draw) {
    const std::uint8_t* d = data.data();
    const std::size_t size = data.size();
    std::size_t pos = 0;
    int row = -1;
    while (pos < size) {
        ++row;
        int ops = d[pos++];
        // A row that draws nothing still needs an op, such as 0x80, a skip of 0, because a count
        // of 0 ends the picture.
        if (ops == 0) {
            break;
        }
        int x = 0;
        for (; ops > 0 && pos < size; --ops) {
            const std::uint8_t b = d[pos++];
            if (b >= kSkipOp) {
                x += b - kSkipOp;
                continue;
            }
            const std::size_t count = std::min<std::size_t>(b, size - pos);
            if (row < height) {
                // When x is already past the right edge, end is below x and nothing is drawn, yet
                // the run's bytes are still consumed so the next op is read from the right place.
                const int end = int(std::min<std::int64_t>(std::int64_t(x) + count, width));
                for (int k = x; k < end; ++k) {
                    draw(row, k, d[pos + std::size_t(k - x)]);
                }
            }
            x += b;
            pos += count;
        }
    }
    // The final 0 also advances row: with height 2 the rows are 0 and 1, and the 0 is read at row
    // 2.
    return row == height;
}

}  // namespace

DecodedRgba decode_row_run7_rgba(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    // Entries beyond the palette stay 0, so their indices draw opaque black.
    std::array<Colour, 256> colour_of{};
    std::copy_n(palette.begin(), std::min<std::size_t>(palette.size(), 256), colour_of.begin());
    RgbaImage& image = out.image;
    out.complete = walk_rows(width, height, data, [&](int y, int x, std::uint8_t i) {
        std::uint8_t* p = image.at(x, y);
        const Colour c = colour_of[i];
        p[0] = red(c);
        p[1] = green(c);
        p[2] = blue(c);
        p[3] = 255;
    });
    return out;
}

Decoded8 decode_row_run7_indexed(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    Palette extended(palette.begin(),
                     palette.begin() + std::ptrdiff_t(std::min<std::size_t>(palette.size(), 256)));
    // Padding gives each possible index byte an entry.
    extended.resize(256, kBlack);
    Decoded8 out{Bitmap8(width, height, std::move(extended), 0), false};
    Bitmap8& image = out.image;
    out.complete =
        walk_rows(width, height, data, [&](int y, int x, std::uint8_t i) { image.at(x, y) = i; });
    return out;
}

}  // namespace morvex
