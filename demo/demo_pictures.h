// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic pictures for the demo game folder that look like a game's: craft silhouettes of
// our own (craft_silhouettes.h) on black, and space scenes for the battle and mission
// pictures, the larger ones with their number in a corner. Everything is computed from the
// arguments alone, so the same call always draws the same picture.
#pragma once

#include <cstdint>

#include "library/pixels/bitmap.h"

namespace morvex::demo {

// The palette every picture uses: entry 0 black, 1..127 a ramp through the hues at full
// brightness, 128..254 a grey ramp from dark to light, 255 white.
Palette demo_palette();

enum class PictureStyle {
    Shaded,    // black ground, a grey craft filling the picture: for the tinted HULL and MAP
    Coloured,  // black ground, a craft in colour with a margin: ship pictures
    Scenery,   // a black frame around stars, a planet and crafts: battle and mission pictures
};

// A picture of the given size in the style; `variant` picks the craft (any number: the shapes
// and their proportions take turns) and the scene, and `number` is drawn in white block
// digits near the top-left corner of pictures at least 48 pixels on each side.
Bitmap8 draw_numbered_picture(int width, int height, PictureStyle style, int variant, int number);

// Draws `number` in block digits (3 x 5 cells of `scale` pixels each, one cell apart) with its
// top-left corner at x, y, clipped to the bitmap.
void draw_number(Bitmap8& bitmap, int x, int y, int number, int scale, std::uint8_t index);

// The palette indices of the ramps.
std::uint8_t hue_index(int step);    // step taken modulo 127
std::uint8_t grey_index(int level);  // level limited to 0..126
inline constexpr std::uint8_t kWhiteIndex = 255;

}  // namespace morvex::demo
