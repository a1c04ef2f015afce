// SPDX-License-Identifier: GPL-3.0-or-later
// The two-byte pixel encoding of HULL and MAP images (image format 24).
//
// Exactly width * height pixels of two bytes, rows from the top, pixels from the left, no
// padding and no terminator: byte 0 is the palette index, byte 1 the shade byte (0..255).
//
// Common rules of the decoders:
// - Sizes outside image_size_allowed() give an empty picture with complete == false.
// - An empty palette (colour count 0) decodes as if it were one black entry.
// - A palette index at or past the palette's size reads as black; the palette is never read
//   outside its entries.
// - Data shorter than width * height * 2 bytes draws the pixels it holds; the rest keep the
//   fill colour (palette entry 0) and complete is false. Data past the end is ignored.
// - complete tells whether the data covered every pixel. The decoders themselves never fail;
//   callers may save or show the picture whatever complete says.
#pragma once

#include <cstdint>
#include <span>

#include "library/base/result.h"
#include "library/codecs/colour_functions.h"
#include "library/kinds/library_kinds.h"
#include "library/pixels/bitmap.h"
#include "library/pixels/decoded_image.h"

namespace morvex {

// Each pixel is f(palette[i], shade) as a screen pixel.
DecodedScreen decode_two_byte_display(int width, int height, ColourFunction f,
                                      std::span<const std::uint8_t> data, const Palette& palette);

// The palette is extended in place with black to exactly 256 entries (entries past 256, which
// no byte can name, are dropped) and becomes the bitmap's palette. Each pixel takes the
// palette entry nearest in colour to f(palette[i], shade) (see nearest_colour.h).
Decoded8 decode_two_byte_export(int width, int height, ColourFunction f,
                                std::span<const std::uint8_t> data, Palette& palette);

// The list icons: each pixel is palette[i] & mask (mask over the colour value, red in the low
// byte: HULL 0xFF00 keeps green, MAP 0xFFFF keeps red and green). The shade is not used.
// Undrawn pixels keep palette entry 0 unmasked.
DecodedScreen decode_two_byte_list(int width, int height, Colour mask,
                                   std::span<const std::uint8_t> data, const Palette& palette);

constexpr Colour kHullListMask = describe(LibraryKind::Hull).list_mask;
constexpr Colour kMapListMask = describe(LibraryKind::Map).list_mask;

// Encodes an 8-bit bitmap of exactly width x height. Each pixel stores the index of the first
// entry of the bitmap's palette (taken as 256 entries, black past its own) of the pixel's
// colour, with shade 0 for index 0 and 255 otherwise; the stored palette is entries 0..M, M
// the largest index used. A bitmap with alpha (Bitmap8::alpha) stores index 0 for its
// transparent pixels only, never for another pixel of entry 0's colour, and each other
// pixel's alpha as its shade, which the game blends by. Fails when the bitmap is not width x
// height or its pixel buffer does not match its size.
Result<EncodedImage> encode_two_byte(const Bitmap8& bitmap, int width, int height);

}  // namespace morvex
