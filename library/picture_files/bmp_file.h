// SPDX-License-Identifier: GPL-3.0-or-later
// Windows bitmap files (BMP) without any platform library.
//
// Reading: every valid BMP header is understood far enough to report its bit depth and size, so
// a window can refuse it with its own message. Pixels are decoded for 8-bit files,
// uncompressed (BI_RGB) or RLE8, with a colour table of any length up to 256 entries (0 in the
// header means 256; indices past the table read as black, see Bitmap8), and for 24-bit and
// 32-bit files, uncompressed (blue, green, red and, at 32 bits, an unused byte) or with colour
// masks (BI_BITFIELDS, BI_ALPHABITFIELDS; alpha is dropped); bottom-up or top-down. Files of
// 1, 2, 4 and 16 bits are read as RGBA pictures only (parse_bmp_rgba). Every size
// and offset is checked against the length of the file; a damaged or truncated file is an
// error, never a partial picture: no pixel is ever made up. Pictures above kMaxImagePixels
// are refused before anything is allocated. A header that lies is refused with its reason: a
// header size other than 12, 40, 52, 56, 108 or 124; pixels that start inside the headers, the
// colour masks or the colour table (as many entries as the header says, all the depth can name
// when it says 0); colour masks of 0, masks that overlap, that are not one run of bits or that
// reach past the pixel's bits.
//
// Writing: an uncompressed, bottom-up 8-bit BMP with a colour table of 256 entries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/base/result.h"
#include "library/pixels/bitmap.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

struct BmpFile {
    int bits_per_pixel = 0;
    int width = 0;
    int height = 0;                 // always positive; top-down files are turned the right way
    std::uint32_t compression = 0;  // 0 BI_RGB, 1 BI_RLE8, 2 BI_RLE4, 3 BI_BITFIELDS, ...
    std::optional<Bitmap8> bitmap;  // present exactly for 8-bit files
    // Present exactly for 24- and 32-bit files stored uncompressed or with colour masks.
    std::optional<ScreenImage> true_colour;
};

// Parses the bytes of a BMP file; `name` is the file name that error messages quote.
Result<BmpFile> parse_bmp(std::span<const std::uint8_t> bytes, const std::string& name);

// The picture of a BMP file of any depth, as Import reads every picture: 1, 2, 4 and 8 bits
// through the colour table (uncompressed, RLE4 or RLE8), 16 bits (5 bits each or colour
// masks), 24 and 32 bits (uncompressed or colour masks). Opaque, but for a file whose colour
// masks include alpha (and whose alpha is not 0 everywhere). The message of a failure is the
// reason alone, as read_bmp_picture's.
Result<RgbaImage> parse_bmp_rgba(std::span<const std::uint8_t> bytes);

// Reads and parses the file at a native path.
Result<BmpFile> read_bmp_file(const std::string& path);

// The picture of a BMP file at a native path as screen pixels, from a file of 8, 24 or 32 bits
// a pixel (8-bit pixels through the colour table). Unlike read_bmp_file's, the message of a
// failure is the reason alone, e.g. "its pixels end early" or "the picture of 5000 x 4000
// pixels is larger than 16777216 pixels", for a caller that names the file in its own words.
Result<ScreenImage> read_bmp_picture(const std::string& path);

// The bytes of an uncompressed 8-bit BMP of the bitmap; its palette is written as 256
// entries, black past its own. Fails for a bitmap whose size is not allowed or whose pixel
// buffer does not match its size.
Result<std::vector<std::uint8_t>> encode_bmp(const Bitmap8& bitmap);

// Writes encode_bmp's bytes to a native path, replacing the file; fails, naming the file,
// when it cannot be created or not every byte reached it.
Status write_bmp_file(const std::string& path, const Bitmap8& bitmap);

}  // namespace morvex
