// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of the palette formats (24, 23 and 7) as palette indices with one alpha a pixel,
// and back, keeping the indices: what an indexed PNG of the folder holds.
//
//   24  each pixel's index and shade byte as they are.
//   23  a skipped pixel is index 0 of alpha 0; a run pixel its index and alpha byte; a byte-run
//       pixel its index, alpha 255. The encoder writes skips for index 0 of alpha 0 and runs for
//       every other pixel, at most 63 pixels an op, as Import's encoder does.
//   7   a skipped pixel is index 0 of alpha 0, a drawn one its index, alpha 255. The encoder
//       writes skips for index 0 and literal runs for the rest, at most 127 pixels an op.
//
// An entry whose data an encoder here would not write again byte for byte keeps its bytes
// (folder_unpack.h); that is found by encoding the decoded picture and comparing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "library/base/result.h"
#include "library/pixels/colour.h"

namespace morvex {

struct IndexedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> index;  // width * height
    std::vector<std::uint8_t> alpha;  // width * height
};

// True for the image formats handled here: 24, 23 and 7.
bool is_indexed_format(std::uint16_t image_format);

// Fails when the data does not describe the whole picture exactly (cut short, rows too long or
// too few, bytes after the end); the picture is then not reproduced from indices.
Result<IndexedPixels> decode_indexed(std::uint16_t image_format, int width, int height,
                                     std::span<const std::uint8_t> data);

// Fails with the reason (a row of more than 255 ops) when the format cannot hold the picture.
Result<std::vector<std::uint8_t>> encode_indexed(std::uint16_t image_format,
                                                 const IndexedPixels& picture);

}  // namespace morvex
