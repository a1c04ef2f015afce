// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/own_format_rgba.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "library/codecs/row_run_walker.h"
#include "library/pixels/decoded_image.h"

namespace morvex {

namespace {

// Looks palette indices up in a table of 256 ready-made 32-bit pixels to turn two encodings into
// RGBA pictures. Both decoders reject a disallowed size first, then create the picture, build the
// table and write each pixel with memcpy. The two-byte decoder steps through index and shade pairs
// itself, while the row-run decoder hands its op bytes to walk_row_runs, which draws through a
// local Draw holding the pixel pointer, the width and the table.
constexpr std::uint8_t kSkipOp = 192;
constexpr std::uint8_t kRunOp = 128;

// The same pixel with alpha `a`.
std::uint32_t with_alpha(std::uint32_t pixel, std::uint8_t a) {
    // Alpha is the fourth byte in memory, so it is the high byte of the number on a little-endian
    // machine and the low byte otherwise.
    if constexpr (std::endian::native == std::endian::little) {
        return (pixel & 0x00FFFFFFu) | std::uint32_t(a) << 24;
    } else {
        return (pixel & 0xFFFFFF00u) | a;
    }
}

}  // namespace

RgbaTable rgba_table(const Palette& palette, bool index0_transparent) {
    // A colour is red + 256 green + 65536 blue: on a little-endian machine already the first
    // three bytes of the pixel in memory order.
    constexpr bool little = std::endian::native == std::endian::little;
    constexpr std::uint32_t opaque_black = little ? 0xFF000000u : 0x000000FFu;
    RgbaTable table;
    // Entries past 256 are dropped and a shorter palette is filled up below, so a byte can index
    // the table with no bounds check.
    const std::size_t n = std::min<std::size_t>(palette.size(), 256);
    const Colour* colours = palette.data();
    for (std::size_t i = 0; i < n; ++i) {
        const Colour c = colours[i];
        if constexpr (little) {
            table[i] = (c & 0x00FFFFFFu) | opaque_black;
        } else {
            // Red moves to the top byte and blue down to the third: red 1, green 2, blue 3 is
            // 0x030201 and becomes 0x010203FF.
            table[i] = (c & 0xFFu) << 24 | (c & 0xFF00u) << 8 | (c >> 8 & 0xFF00u) | opaque_black;
        }
    }
    std::fill(table.begin() + std::ptrdiff_t(n), table.end(), opaque_black);
    // This comes after the fill, so entry 0 is cleared even when the palette is empty.
    if (index0_transparent) {
        table[0] = 0;
    }
    return table;
}

DecodedRgba decode_two_byte_rgba(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    const RgbaTable table = rgba_table(palette, true);
    const std::size_t total = std::size_t(width) * std::size_t(height);
    // Dividing by 2 drops an odd last byte: 7 bytes for a 2 x 2 picture draw 3 pixels and leave
    // complete false.
    const std::size_t drawn = std::min(data.size() / 2, total);
    std::uint8_t* p = out.image.pixels.data();
    const std::uint8_t* d = data.data();
    for (std::size_t i = 0; i < drawn; ++i, p += kRgbaPixelBytes) {
        // The shade is the alpha: entry 0's alpha is 0, the others' 255.
        const std::uint32_t pixel = table[d[2 * i]] & with_alpha(0xFFFFFFFFu, d[2 * i + 1]);
        std::memcpy(p, &pixel, kRgbaPixelBytes);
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

        std::uint8_t* at(int row, int x) const {
            return pixels +
                   (std::size_t(row) * std::size_t(width) + std::size_t(x)) * kRgbaPixelBytes;
        }
        void run(int row, int x, const std::uint8_t* bytes, int n) const {
            std::uint8_t* o = at(row, x);
            for (int k = 0; k < n; ++k, o += kRgbaPixelBytes, bytes += 2) {
                // Here the alpha comes before the index, the reverse of the two-byte format. It
                // replaces the table's alpha, so index 0 is drawn like the others.
                const std::uint32_t pixel = with_alpha(table[bytes[1]], bytes[0]);
                std::memcpy(o, &pixel, kRgbaPixelBytes);
            }
        }
        void byte_run(int row, int x, const std::uint8_t* bytes, int n) const {
            std::uint8_t* o = at(row, x);
            for (int k = 0; k < n; ++k, o += kRgbaPixelBytes) {
                std::memcpy(o, &table[bytes[k]], kRgbaPixelBytes);
            }
        }
    } draw{out.image.pixels.data(), width, rgba_table(palette, false)};
    out.complete = walk_row_runs(data, width, height, draw, [](auto& walk, std::uint8_t b) {
        // The ranges are tested from the top down, since a skip byte would also pass the run test:
        // 200 skips 8, 130 is a run of 2 and 5 a byte run of 5.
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
