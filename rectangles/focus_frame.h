// SPDX-License-Identifier: GPL-3.0-or-later
// The dotted selection frame, drawn by inverting pixels of the icon sheet in memory.
//
// The frame runs along the border of the icon rectangle with right and bottom exclusive (the
// rectangle is taken with its edges in order, so one drawn towards the upper left shows too).
// Every other pixel of that border is inverted, those whose x + y is even, each exactly once;
// pixels outside the sheet are left out. Drawing the frame a second time at the same place
// therefore restores every pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rectangles/icon_rect.h"

namespace sigilmark {

// `pixels` holds `height` rows of `stride` 32-bit pixels 0xAARRGGBB, of which the first
// `width` are the picture; alpha is kept.
void invert_focus_frame(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride,
                        const IconRect& rect);

}  // namespace sigilmark
