// SPDX-License-Identifier: GPL-3.0-or-later
// The row-run encoding of SHIP and BATTLE/MISSION images (image format 23).
//
// Rows from the top; each row is an op count N and N ops; the data ends with an op count of 0.
// Ops: 0..127 byte-run (that many one-byte palette indices), 128..191 run (b - 128 pixels of
// an alpha byte and a palette index), 192..255 skip (b - 192 pixels; undrawn).
//
// The game reads a run pixel's first byte as its alpha: 255 opaque, 0 transparent, blended in
// eighths in between and not drawn below 32. The encoder writes 255, or the pixel's own alpha
// for a bitmap with alpha (Bitmap8::alpha); the decoders here ignore the byte, for display and
// for export alike.
//
// Common rules of the decoders:
// - Sizes outside image_size_allowed() give an empty picture with complete == false.
// - The picture is first filled with palette entry 0 (black when the palette is empty).
// - An index at or past the palette's size reads as black (the display decoder); pixels that
//   fall outside the picture are not drawn; the data is never read past its end, and an op
//   cut short by the end draws what is there.
// - complete is true when the op count bytes read, the final 0 included, number height + 1.
#pragma once

#include <cstdint>
#include <span>

#include "library/base/result.h"
#include "library/pixels/bitmap.h"
#include "library/pixels/decoded_image.h"

namespace morvex {

// The alpha byte the encoder writes before each run pixel: fully opaque in the game.
constexpr std::uint8_t kOpaqueRunPixelAlpha = 255;
// Most ops a row can hold: the op count is one byte.
constexpr int kMaxOpsPerRow = 255;

DecodedScreen decode_row_run_display(int width, int height, std::span<const std::uint8_t> data,
                                     const Palette& palette);

// The palette is extended in place with black to exactly 256 entries (entries past 256 are
// dropped) and becomes the bitmap's palette. Differences from the display decoder: a skip op
// of 192..254 that is not the last op of its row is read with the byte c after it, which
// draws c - 128 run pixels (none when c < 129), the pair counting two ops; a byte-run op ends
// the row and reading resumes at the first position p at least two bytes on where
// data[p] < 20 and data[p + 1] >= 192, data[p] being the next op count; with no such
// position decoding stops.
Decoded8 decode_row_run_export(int width, int height, std::span<const std::uint8_t> data,
                               Palette& palette);

// Which pixels of an encoded bitmap are the background, stored as skips.
enum class RowRunBackground {
    TopLeftColour,  // every pixel of the colour of pixel (0, 0)
    Index0,         // every pixel of palette index 0, whatever its colour; other indices of
                    // that colour are drawn (a picture whose transparent pixels took index 0)
};

// Encodes an 8-bit bitmap of exactly width x height; the background's pixels are stored as
// skips. The stored palette is black at entry 0, then the other colours used, each once, in
// ascending colour value. Fails, with a message naming the row, when a row would need more
// than 255 ops (only possible for widths above 255 with finely alternating background); fails
// when the bitmap is not width x height.
Result<EncodedImage> encode_row_run(const Bitmap8& bitmap, int width, int height,
                                    RowRunBackground background = RowRunBackground::TopLeftColour);

}  // namespace morvex
