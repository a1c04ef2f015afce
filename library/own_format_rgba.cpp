// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/own_format_rgba.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "library/decoded_image.h"
#include "library/row_run_walker.h"

namespace morvex {

namespace {

// The op byte's range gives the op and the rest its count: 200 skips 8 pixels, 130 is a run of 2,
// and a byte below 128 is a byte run of that many.
constexpr std::uint8_t kSkipOp = 192;
constexpr std::uint8_t kRunOp = 128;

// A pixel's four bytes as one value, in memory order.
std::uint32_t pixel_value(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Copying through memory rather than shifting keeps red first on either byte order, so a later
    // memcpy of the value puts the four bytes back as they were.
    const std::uint8_t bytes[4] = {r, g, b, a};
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Each of the 256 indices as red, green, blue and an opaque alpha; opaque black past the
// palette. Entry 0 is all zero when index 0 is transparent.
using RgbaTable = std::array<std::uint32_t, 256>;

RgbaTable rgba_table(const Palette& palette, bool index0_transparent) {
    RgbaTable table;
    table.fill(pixel_value(0, 0, 0, 255));
    for (std::size_t i = 0, n = std::min<std::size_t>(palette.size(), 256); i < n; ++i) {
        table[i] = pixel_value(red(palette[i]), green(palette[i]), blue(palette[i]), 255);
    }
    if (index0_transparent) {
        // Alpha must be zero here too: the two-byte decoder masks it with the shade, and only a
        // zero stays zero under every shade.
        table[0] = 0;
    }
    return table;
}

}  // namespace

DecodedRgba decode_two_byte_rgba(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    const RgbaTable table = rgba_table(palette, true);
    const std::size_t total = std::size_t(width) * std::size_t(height);
    // The shorter of data and picture sets the count, so neither buffer is overrun; an odd last
    // byte makes no pixel. Surplus data still counts as complete, missing data does not.
    const std::size_t drawn = std::min(data.size() / 2, total);
    std::uint8_t* p = out.image.pixels.data();
    const std::uint8_t* d = data.data();
    for (std::size_t i = 0; i < drawn; ++i, p += kRgbaPixelBytes) {
        std::memcpy(p, &table[d[2 * i]], kRgbaPixelBytes);
        // The table's alpha is 255 or 0, so the mask yields the shade itself or nothing: shade 96
        // gives alpha 96 with index 5 and 0 with index 0.
        p[3] &= d[2 * i + 1];  // the shade; index 0 stays 0
    }
    out.complete = drawn == total;
    return out;
}

DecodedRgba decode_row_run_rgba(int width, int height, std::span<const std::uint8_t> data,
                                const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    // Run pixels are an alpha byte and an index; byte-run pixels an index alone, opaque.
    struct Draw {
        std::uint8_t* pixels;
        int width;
        RgbaTable table;

        // Widened to std::size_t before multiplying, so the offset is not computed in int. Row and
        // x must lie inside the picture; nothing is checked here.
        std::uint8_t* at(int row, int x) const {
            return pixels + (std::size_t(row) * std::size_t(width) + std::size_t(x)) *
                                kRgbaPixelBytes;
        }
        void run(int row, int x, const std::uint8_t* bytes, int n) const {
            std::uint8_t* o = at(row, x);
            for (int k = 0; k < n; ++k, o += kRgbaPixelBytes, bytes += 2) {
                std::memcpy(o, &table[bytes[1]], kRgbaPixelBytes);
                // Replaces the table's 255 outright, so a run pixel of index 0 is as visible as
                // its alpha byte says. The table is built without a transparent entry because
                // skips leave the gaps in this format.
                o[3] = bytes[0];
            }
        }
        void byte_run(int row, int x, const std::uint8_t* bytes, int n) const {
            std::uint8_t* o = at(row, x);
            for (int k = 0; k < n; ++k, o += kRgbaPixelBytes) {
                std::memcpy(o, &table[bytes[k]], kRgbaPixelBytes);
            }
        }
    } draw{out.image.pixels.data(), width, rgba_table(palette, false)};
    // The walker tracks the position and calls draw, which writes straight into out.image. The
    // higher range is tested first, since a skip byte would also pass the run test.
    out.complete = walk_row_runs(data, width, height, draw, [](auto& walk, std::uint8_t b) {
        if (b >= kSkipOp) {
            walk.skip(b - kSkipOp);
        } else if (b >= kRunOp) {
            walk.run(b - kRunOp);
        } else {
            walk.byte_run(b);
        }
    });
    return out;
}

}  // namespace morvex
