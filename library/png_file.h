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

#include "library/result.h"
#include "library/rgba_image.h"

namespace morvex {

// True when the bytes begin with the PNG signature.
bool looks_like_png(std::span<const std::uint8_t> bytes);

// Any colour type and depth, with or without transparency, interlaced or not. The message of a
// failure is the reason alone.
Result<RgbaImage> parse_png(std::span<const std::uint8_t> bytes);

// The bytes of the picture as an RGBA PNG file. The message of a failure is the reason alone,
// but for a picture whose size cannot be saved ("The picture of W x H pixels cannot be saved.").
Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image);

// Writes the picture as an RGBA PNG, replacing the file; fails, naming the file.
Status write_png_file(const std::string& path, const RgbaImage& image);

}  // namespace morvex
