// SPDX-License-Identifier: GPL-3.0-or-later
// Craft silhouettes for the demo's pictures: fighters, interceptors, freighters, stations,
// bombers and capital ships seen from above, nose up, with a lit hull, a cockpit and glowing
// engines. The shape and its proportions follow from a craft index alone, so any number of
// pictures (thousands of HULL icons) can be drawn, neighbouring indices looking different.
#pragma once

#include <cstdint>
#include <functional>

#include "library/pixels/bitmap.h"

namespace morvex::demo {

enum class CraftShape { Fighter, Interceptor, Freighter, Station, Bomber, CapitalShip };
inline constexpr int kCraftShapes = 6;

// The shape of craft `index` (any integer): the shapes take turns.
CraftShape craft_shape(int index);

// The palette indices a craft is painted with.
struct CraftInks {
    // The hull at a light level of 0 (dark) to 126 (light).
    std::function<std::uint8_t(int level)> hull;
    // Stripes, panels and domes at a light level; the hull's ink when empty.
    std::function<std::uint8_t(int level)> accent;
    std::uint8_t cockpit = 0;
    std::uint8_t cockpit_glint = 0;
    // The engine glow from its rim (0) to its heart (126).
    std::function<std::uint8_t(int heat)> glow;
};

// Draws craft `index` into the box at x, y of the given size (clipped to the bitmap); the
// craft keeps its proportions and is centred in the box. Pixels outside the craft are left
// as they are.
void draw_craft(Bitmap8& bitmap, int x, int y, int width, int height, int index,
                const CraftInks& inks);

}  // namespace morvex::demo
