// SPDX-License-Identifier: GPL-3.0-or-later
// A picture of smooth gradients whose every pixel has a colour of its own (width and height
// up to 256): red across, green down, blue falling from the top-left corner. The picture
// that tests and benchmarks give the quantizer when it must reduce colours.
#pragma once

#include "library/pixels/rgba_image.h"

namespace morvex::test {

inline RgbaImage gradient_picture(int width, int height) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = std::uint8_t(width > 1 ? x * 255 / (width - 1) : 0);
            p[1] = std::uint8_t(height > 1 ? y * 255 / (height - 1) : 0);
            p[2] = std::uint8_t(255 - (p[0] + p[1]) / 2);
            p[3] = 0xFF;
        }
    }
    return image;
}

}  // namespace morvex::test
