// SPDX-License-Identifier: GPL-3.0-or-later
// Two pictures compared pixel by pixel, and the picture that shows where they differ.
//
// Two pixels are the same when their red, green, blue and alpha are, or when both are fully
// transparent (alpha 0): the game draws nothing for either. Pictures of two sizes are compared
// over the larger width and the larger height, the part outside a picture taken as transparent.
#pragma once

#include <cstdint>

#include "library/pixels/rgba_image.h"

namespace morvex {

// How many pixels differ.
std::uint64_t count_differing_pixels(const RgbaImage& old_picture, const RgbaImage& new_picture);

// The colour of a differing pixel in the third panel of difference_picture: opaque magenta.
inline constexpr std::uint8_t kDifferenceMark[4] = {255, 0, 255, 255};

// Three panels side by side, each as wide as the wider picture and as high as the higher one:
// the old picture, the new picture, and the new picture dimmed (drawn over black at half
// brightness, opaque) with every differing pixel in kDifferenceMark. A dimmed pixel has no
// channel above 127, so no pixel of the third panel that is the same looks marked.
RgbaImage difference_picture(const RgbaImage& old_picture, const RgbaImage& new_picture);

}  // namespace morvex
