// SPDX-License-Identifier: GPL-3.0-or-later
// An RGBA picture reduced to an 8-bit palette bitmap, through libimagequant.
//
// A picture of at most the allowed number of distinct colours is taken exactly (its colours in
// ascending colour value); more are reduced by libimagequant, dithered or not.
#pragma once

#include "library/base/result.h"
#include "library/pixels/bitmap.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

struct QuantizeOptions {
    int colours = 256;    // the most palette entries the bitmap may use, 2 to 256
    bool dither = false;  // error-diffusion dithering when colours must be reduced
    // Fully transparent pixels (alpha 0) take index 0, a black entry of its own; the other
    // pixels use at most colours - 1 entries from index 1. Otherwise alpha is ignored.
    bool transparent_index0 = false;
};

Result<Bitmap8> quantize(const RgbaImage& image, const QuantizeOptions& options);

}  // namespace morvex
