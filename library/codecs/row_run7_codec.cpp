// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/row_run7_codec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "library/codecs/own_format_rgba.h"
#include "library/codecs/row_run_walker.h"

namespace morvex {

namespace {

// Decodes one row-run encoding into either an RGBA picture or an 8-bit bitmap. Both decoders check
// the size, set up their output and a local Draw, then call walk_rows, which translates op bytes
// into skips and byte runs for walk_row_runs. The two Draw types differ in what they store: one
// looks each index up as a pixel, the other copies the indices as they are.
constexpr std::uint8_t kSkipOp = 0x80;

// An op byte b >= 0x80 skips b - 0x80 pixels; a smaller one is followed by b indices.
template <typename Draw>
bool walk_rows(int width, int height, std::span<const std::uint8_t> data, Draw& draw) {
    return walk_row_runs(data, width, height, draw, [](auto& walk, std::uint8_t b) {
        // The low seven bits are the count in both cases: 0x83 skips 3 pixels, 0x03 draws the 3
        // indices that follow.
        if (b >= kSkipOp) {
            walk.skip(b - kSkipOp);
        } else {
            walk.byte_run(b);
        }
    });
}

}  // namespace

DecodedRgba decode_row_run7_rgba(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    struct Draw {
        std::uint8_t* pixels;
        int width;
        // It has an entry for each byte value, so index[k] needs no check against the palette's
        // size.
        RgbaTable rgba;  // opaque; black past the palette

        void byte_run(int row, int x, const std::uint8_t* index, int n) const {
            std::uint8_t* o =
                pixels + (std::size_t(row) * std::size_t(width) + std::size_t(x)) * kRgbaPixelBytes;
            for (int k = 0; k < n; ++k) {
                std::memcpy(o + std::size_t(k) * kRgbaPixelBytes, &rgba[index[k]], kRgbaPixelBytes);
            }
        }
        void run(int, int, const std::uint8_t*, int) const {}  // format 7 has none
    } draw{out.image.pixels.data(), width, rgba_table(palette, false)};
    out.complete = walk_rows(width, height, data, draw);
    return out;
}

Decoded8 decode_row_run7_indexed(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    // Copying 256 entries at most keeps the iterator range inside the palette; the resize then
    // only ever adds entries. A palette of 16 gains 240 black ones, so each index stored in the
    // bitmap has a colour.
    Palette extended(palette.begin(),
                     palette.begin() + std::ptrdiff_t(std::min<std::size_t>(palette.size(), 256)));
    extended.resize(256, kBlack);
    // The palette is moved into the bitmap here, so extended must not be read afterwards.
    Decoded8 out{Bitmap8(width, height, std::move(extended), 0), false};
    struct Draw {
        std::uint8_t* pixels;
        int width;

        void byte_run(int row, int x, const std::uint8_t* index, int n) const {
            // One byte a pixel and rows width bytes apart, with no padding: in a picture 10 wide,
            // row 2 and x 3 is byte 23.
            std::memcpy(pixels + std::size_t(row) * std::size_t(width) + std::size_t(x), index,
                        std::size_t(n));
        }
        void run(int, int, const std::uint8_t*, int) const {}  // format 7 has none
    } draw{out.image.pixels.data(), width};
    out.complete = walk_rows(width, height, data, draw);
    return out;
}

}  // namespace morvex
