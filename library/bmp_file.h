// Windows bitmap files (BMP) without any platform library.
//
// Reading: every valid BMP header is understood far enough to report its bit depth and size, so
// a window can refuse it with its own message. Pixels are decoded only for 8-bit files,
// uncompressed (BI_RGB) or RLE8, bottom-up or top-down, with a colour table of any length up
// to 256 entries (0 in the header means 256). Indices past the colour table read as black
// (see Bitmap8). Every size and offset is checked against the length of the file; a damaged
// or truncated file is an error, never a partial picture. Pictures above kMaxImagePixels
// are refused.
//
// Writing: an uncompressed, bottom-up 8-bit BMP with a colour table of 256 entries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/bitmap.h"
#include "library/result.h"

namespace morvex {

struct BmpFile {
    int bits_per_pixel = 0;
    int width = 0;
    int height = 0;                 // always positive; top-down files are turned the right way
    std::uint32_t compression = 0;  // 0 BI_RGB, 1 BI_RLE8, 2 BI_RLE4, 3 BI_BITFIELDS, ...
    std::optional<Bitmap8> bitmap;  // present exactly for 8-bit files
};

// Parses the bytes of a BMP file; `name` is the file name that error messages quote.
Result<BmpFile> parse_bmp(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads and parses the file at a native path.
Result<BmpFile> read_bmp_file(const std::string& path);

// The bytes of an uncompressed 8-bit BMP of the bitmap; its palette is written as 256
// entries, black past its own. Fails for a bitmap whose size is not allowed or whose pixel
// buffer does not match its size.
Result<std::vector<std::uint8_t>> encode_bmp(const Bitmap8& bitmap);

// Writes encode_bmp's bytes to a native path, replacing the file; fails, naming the file,
// when it cannot be created or not every byte reached it.
Status write_bmp_file(const std::string& path, const Bitmap8& bitmap);

}  // namespace morvex
