// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files through libpng: any PNG read into an RGBA picture, and an RGBA picture written as
// an 8-bit-a-channel RGBA PNG. Pictures above kMaxImagePixels are refused before anything is
// allocated; a file whose header or rows are damaged or cut short is an error, never a partial
// picture. Reading stops once the rows are read: what follows them is not read at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/base/result.h"
#include "library/pixels/colour.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

// True when the bytes begin with the PNG signature.
bool looks_like_png(std::span<const std::uint8_t> bytes);

// Any colour type and depth, with or without transparency, interlaced or not. The message of a
// failure is the reason alone.
Result<RgbaImage> parse_png(std::span<const std::uint8_t> bytes);

// The bytes of the picture as an RGBA PNG file. The message of a failure is the reason alone,
// but for a picture whose size cannot be saved ("The picture of W x H pixels cannot be saved.").
Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image);

// A palette picture as a PNG of colour type 3 holds it: the palette (1 to 256 entries), one
// alpha a palette entry (its tRNS chunk; entries past it are opaque) and one index a pixel.
struct IndexedImage {
    int width = 0;
    int height = 0;
    Palette palette;
    std::vector<std::uint8_t> alpha;   // one a palette entry, or fewer (the rest 255)
    std::vector<std::uint8_t> pixels;  // width * height indices, each below palette.size()
};

// True when the bytes are a PNG file whose header says colour type 3 (a palette picture).
bool png_has_palette(std::span<const std::uint8_t> bytes);

// The bytes of an 8-bit PNG of colour type 3 with its PLTE chunk, and a tRNS chunk when an
// entry is not opaque. libpng only: where PNG files go through stb_image, which writes and
// reads no palette indices, both fail with "(no libpng)".
Result<std::vector<std::uint8_t>> encode_indexed_png(const IndexedImage& image);

// A PNG of colour type 3 (depth 1 to 8) with its palette, tRNS and indices as stored. Fails for
// any other colour type, and for an index at or past the palette's size.
Result<IndexedImage> parse_indexed_png(std::span<const std::uint8_t> bytes);

// Writes the picture as an RGBA PNG, replacing the file; fails, naming the file.
Status write_png_file(const std::string& path, const RgbaImage& image);

}  // namespace morvex
