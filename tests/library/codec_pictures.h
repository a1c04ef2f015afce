// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures made in code for the codec tests and benchmarks: no game files.
#pragma once

#include <cstdint>
#include <vector>

#include "library/pixels/bitmap.h"

namespace morvex::testing {

// A small deterministic generator, the same numbers on every platform.
class Lcg {
  public:
    explicit Lcg(std::uint32_t start) : state_(start) {}
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }

  private:
    std::uint32_t state_;
};

// `count` distinct colours; entry 0 is the background (a colour no other entry has).
inline Palette distinct_palette(int count, Colour background = make_colour(255, 0, 255)) {
    Palette p;
    p.push_back(background);
    for (int i = 1; i < count; ++i) {
        const Colour c =
            make_colour(std::uint8_t(i * 37), std::uint8_t(i * 11 + 5), std::uint8_t(255 - i));
        p.push_back(c == background ? c ^ 1u : c);
    }
    return p;
}

// A picture like the game's: background around an elliptic craft whose surface mixes long
// runs of one colour with noisy detail, a few holes and loose specks on the background.
inline Bitmap8 craft_picture(int width, int height, int colours = 200, std::uint32_t variant = 1) {
    Bitmap8 b(width, height, distinct_palette(colours), 0);
    Lcg rng(variant * 2654435761u + std::uint32_t(width * 131 + height));
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double rx = width * 0.42;
    const double ry = height * 0.40;
    for (int y = 0; y < height; ++y) {
        int run_left = 0;
        std::uint8_t run_colour = 1;
        for (int x = 0; x < width; ++x) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            const bool inside = dx * dx + dy * dy <= 1.0;
            if (!inside) {
                b.at(x, y) = rng.below(97) == 0 ? std::uint8_t(1 + rng.below(colours - 1)) : 0;
                continue;
            }
            if (run_left == 0) {
                run_left = 1 + rng.below(24);
                run_colour = std::uint8_t(1 + rng.below(colours - 1));
                if (rng.below(12) == 0) {
                    run_colour = 0;  // a hole in the craft
                }
            }
            --run_left;
            const bool noisy = run_colour != 0 && rng.below(3) == 0;
            b.at(x, y) = noisy ? std::uint8_t(1 + rng.below(colours - 1)) : run_colour;
        }
    }
    return b;
}

}  // namespace morvex::testing
