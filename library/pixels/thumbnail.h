// SPDX-License-Identifier: GPL-3.0-or-later
// Small copies of decoded pictures for the list icons.
#pragma once

#include "library/pixels/bitmap.h"

namespace morvex {

// A new width x height picture with the source stretched into it, each pixel taking the
// nearest source pixel (no smoothing). The source is left unchanged. Sizes outside
// image_size_allowed() give an empty picture; an empty source gives a black one.
ScreenImage thumbnail(const ScreenImage& source, int width, int height);

}  // namespace morvex
