// SPDX-License-Identifier: GPL-3.0-or-later
// The colour functions that the two-byte decoders apply to a palette colour and a shade byte.
//
// For a colour with channels R, G, B and a shade byte s, let L be the largest of R, G and B and
// v = L * s / 255 rounded to the nearest integer (the quotient is never halfway). The grey
// level gives (v, v, v), the green tint (0, v, 0) and the yellow tint (v, v, 0).
#pragma once

#include <cstdint>

#include "library/pixels/colour.h"

namespace morvex {

enum class ColourFunction { GreyLevel, GreenTint, YellowTint };

// v of the comment above: round(max(R, G, B) * shade / 255).
constexpr std::uint8_t shaded_level(Colour c, std::uint8_t shade) {
    std::uint8_t l = red(c);
    if (green(c) > l) {
        l = green(c);
    }
    if (blue(c) > l) {
        l = blue(c);
    }
    return std::uint8_t((unsigned(l) * shade + 127u) / 255u);
}

// The colour value (red in the low byte) that a function makes of the level v: v times this.
constexpr Colour level_multiplier(ColourFunction f) {
    switch (f) {
        case ColourFunction::GreyLevel:
            return 0x010101u;
        case ColourFunction::GreenTint:
            return 0x000100u;
        case ColourFunction::YellowTint:
            return 0x000101u;
    }
    return 0;
}

constexpr Colour apply_colour_function(ColourFunction f, Colour c, std::uint8_t shade) {
    return Colour(shaded_level(c, shade)) * level_multiplier(f);
}

constexpr Colour grey_level(Colour c, std::uint8_t shade) {
    return apply_colour_function(ColourFunction::GreyLevel, c, shade);
}
constexpr Colour green_tint(Colour c, std::uint8_t shade) {
    return apply_colour_function(ColourFunction::GreenTint, c, shade);
}
constexpr Colour yellow_tint(Colour c, std::uint8_t shade) {
    return apply_colour_function(ColourFunction::YellowTint, c, shade);
}

}  // namespace morvex
