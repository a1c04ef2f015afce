// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/row_run_codec.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "library/codecs/row_run_walker.h"

namespace morvex {
namespace {

constexpr int kMostPixelsPerOp = 63;
constexpr std::uint8_t kSkipOp = 192;
constexpr std::uint8_t kRunOp = 128;

Colour fill_colour(const Palette& palette) {
    return palette.empty() ? kBlack : palette[0];
}

// Draws the pixels of runs into the rows of a picture of `width` pixels a row, each pixel the
// lookup of its index.
template <typename Pixel, typename Lookup>
struct LookupDraw {
    Pixel* pixels;
    int width;
    Lookup lookup;

    void run(int row, int x, const std::uint8_t* bytes, int n) {
        Pixel* dst = pixels + std::size_t(row) * std::size_t(width) + std::size_t(x);
        for (int k = 0; k < n; ++k) {
            dst[k] = lookup(bytes[2 * std::size_t(k) + 1]);
        }
    }
    void byte_run(int row, int x, const std::uint8_t* bytes, int n) {
        Pixel* dst = pixels + std::size_t(row) * std::size_t(width) + std::size_t(x);
        for (int k = 0; k < n; ++k) {
            dst[k] = lookup(bytes[k]);
        }
    }
};

// The first position p >= from with data[p] < 20 and data[p + 1] >= 192; size when none.
std::size_t resynchronise(const std::uint8_t* data, std::size_t from, std::size_t size) {
    for (std::size_t p = from; p + 1 < size; ++p) {
        if (data[p] < 20 && data[p + 1] >= 192) {
            return p;
        }
    }
    return size;
}

struct EncodedRow {
    std::size_t ops;
    std::size_t length;  // bytes of the ops
};

// Writes the ops of one row, without its op count, at `out`. stored[i] is the stored index of
// source index i, 0 for the background; alpha holds the row's alphas, or is null for a picture
// without alpha (every drawn pixel opaque).
EncodedRow encode_row(const std::uint8_t* src, const std::uint8_t* alpha, int width,
                      const std::array<std::uint8_t, 256>& stored, std::uint8_t* out) {
    std::uint8_t* o = out;
    std::size_t ops = 0;
    int x = 0;
    while (x < width) {
        int n = 0;
        while (x < width && stored[src[x]] == 0 && n < kMostPixelsPerOp) {
            ++n;
            ++x;
        }
        if (n > 0) {
            *o++ = std::uint8_t(kSkipOp + n);
        } else {
            std::uint8_t* op = o++;
            for (; x < width && n < kMostPixelsPerOp; ++n, ++x, o += 2) {
                const std::uint8_t index = stored[src[x]];
                if (index == 0) {
                    break;
                }
                o[0] = alpha != nullptr ? alpha[x] : kOpaqueRunPixelAlpha;
                o[1] = index;
            }
            *op = std::uint8_t(kRunOp + n);
        }
        ++ops;
    }
    return {ops, std::size_t(o - out)};
}

}  // namespace

DecodedScreen decode_row_run_display(int width, int height, std::span<const std::uint8_t> data,
                                     const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedScreen out{ScreenImage(width, height, to_screen(fill_colour(palette))), false};
    std::array<ScreenPixel, 256> screen;
    screen.fill(to_screen(kBlack));
    for (std::size_t i = 0; i < std::min<std::size_t>(palette.size(), 256); ++i) {
        screen[i] = to_screen(palette[i]);
    }
    const auto lookup = [&screen](std::uint8_t i) { return screen[i]; };
    LookupDraw<ScreenPixel, decltype(lookup)> draw{out.image.pixels.data(), width, lookup};
    // A skip, a run of two-byte pixels or a run of one-byte pixels.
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

Decoded8 decode_row_run_export(int width, int height, std::span<const std::uint8_t> data,
                               Palette& palette) {
    palette.resize(256, kBlack);
    if (!image_size_allowed(width, height)) {
        return {};
    }
    Decoded8 out{Bitmap8(width, height, palette, 0), false};
    const auto lookup = [](std::uint8_t i) { return i; };
    LookupDraw<std::uint8_t, decltype(lookup)> draw{out.image.pixels.data(), width, lookup};
    out.complete = walk_row_runs(data, width, height, draw, [](auto& walk, std::uint8_t b) {
        if (b == 255 || (b >= kSkipOp && walk.ops_left() == 0)) {
            walk.skip(b - kSkipOp);
        } else if (b >= kSkipOp) {
            // A short skip inside a row goes with the byte after it: a run of c - 128.
            walk.skip(b - kSkipOp);
            if (const std::optional<std::uint8_t> c = walk.next_op()) {
                if (*c > kRunOp) {
                    walk.run(*c - kRunOp);
                }
            }
        } else if (b >= kRunOp) {
            walk.run(b - kRunOp);
        } else {
            // Not an op of this format: the row is damaged; go on at the next place that
            // looks like the start of a row.
            walk.end_row(resynchronise(walk.data(), walk.position() + 1, walk.size()));
        }
    });
    return out;
}

Result<EncodedImage> encode_row_run(const Bitmap8& bitmap, int width, int height,
                                    RowRunBackground background_rule) {
    if (!image_size_allowed(width, height) || bitmap.width != width || bitmap.height != height ||
        bitmap.pixels.size() != std::size_t(width) * height) {
        return Result<EncodedImage>::failure("The picture must be " + std::to_string(width) +
                                             " x " + std::to_string(height) + " pixels; it is " +
                                             std::to_string(bitmap.width) + " x " +
                                             std::to_string(bitmap.height) + ".");
    }
    // The colour of each of the 256 indices; indices past the bitmap's palette are black.
    std::array<Colour, 256> colour_of{};
    for (std::size_t i = 0; i < std::min<std::size_t>(bitmap.palette.size(), 256); ++i) {
        colour_of[i] = bitmap.palette[i] & 0xFFFFFFu;
    }
    // The source indices stored as skips: those of the top-left pixel's colour, or index 0.
    std::array<bool, 256> is_background{};
    if (background_rule == RowRunBackground::Index0) {
        is_background[0] = true;
    } else {
        const Colour background = colour_of[bitmap.pixels[0]];
        for (std::size_t i = 0; i < 256; ++i) {
            is_background[i] = colour_of[i] == background;
        }
    }
    std::array<bool, 256> index_used{};
    for (const std::uint8_t i : bitmap.pixels) {
        index_used[i] = true;
    }
    // The stored palette: the background, then every other colour used, once, ascending.
    std::vector<Colour> used;
    for (std::size_t i = 0; i < 256; ++i) {
        if (index_used[i] && !is_background[i]) {
            used.push_back(colour_of[i]);
        }
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // Stored index of each source index; 0 stands for the background.
    std::array<std::uint8_t, 256> stored{};
    for (std::size_t i = 0; i < 256; ++i) {
        if (!is_background[i]) {
            const auto at = std::lower_bound(used.begin(), used.end(), colour_of[i]);
            stored[i] = std::uint8_t(1 + (at - used.begin()));
        }
    }

    EncodedImage out;
    out.palette.reserve(used.size() + 1);
    out.palette.push_back(kBlack);
    out.palette.insert(out.palette.end(), used.begin(), used.end());
    // One row at most: its op count, one op byte a pixel and two bytes a drawn pixel.
    std::vector<std::uint8_t> row(1 + 3 * std::size_t(width));
    out.pixels.reserve(std::size_t(height) * 4 + 1);
    const bool has_alpha = bitmap.alpha.size() == bitmap.pixels.size();
    for (int y = 0; y < height; ++y) {
        const std::size_t at = std::size_t(y) * width;
        const std::uint8_t* src = bitmap.pixels.data() + at;
        const std::uint8_t* alpha = has_alpha ? bitmap.alpha.data() + at : nullptr;
        const auto [ops, length] = encode_row(src, alpha, width, stored, row.data() + 1);
        if (ops > kMaxOpsPerRow) {
            return Result<EncodedImage>::failure(
                "Row " + std::to_string(y) + " of the picture would need " + std::to_string(ops) +
                " runs of pixels, more than the " + std::to_string(kMaxOpsPerRow) +
                " a row can hold. Use fewer changes between background and picture in a row.");
        }
        row[0] = std::uint8_t(ops);
        out.pixels.insert(out.pixels.end(), row.begin(), row.begin() + std::ptrdiff_t(1 + length));
    }
    out.pixels.push_back(0);
    return out;
}

}  // namespace morvex
