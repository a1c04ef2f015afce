// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/demo_pictures.h"

#include "demo/craft_silhouettes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace morvex::demo {
namespace {

constexpr int kHueSteps = 127;
constexpr int kSmallestNumbered = 48;

// Full-brightness colour at a hue step of 0..126 around the colour circle.
Colour hue_colour(int step) {
    const int position = step * 6 * 255 / kHueSteps;  // 0 .. 6 * 255
    const int sector = position / 255;
    const auto rise = std::uint8_t(position % 255);
    const auto fall = std::uint8_t(255 - rise);
    switch (sector) {
        case 0:
            return make_colour(255, rise, 0);
        case 1:
            return make_colour(fall, 255, 0);
        case 2:
            return make_colour(0, 255, rise);
        case 3:
            return make_colour(0, fall, 255);
        case 4:
            return make_colour(rise, 0, 255);
        default:
            return make_colour(255, 0, fall);
    }
}

// Rows of the 3 x 5 block digits, three bits a row, the high bit on the left.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 3, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 2, 2},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

void fill_cell(Bitmap8& bitmap, int x, int y, int size, std::uint8_t index) {
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < bitmap.width && py < bitmap.height) {
                bitmap.at(px, py) = index;
            }
        }
    }
}

void draw_digit(Bitmap8& bitmap, int x, int y, int digit, int scale, std::uint8_t index) {
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (kDigits[std::size_t(digit)][std::size_t(row)] & (4 >> column)) {
                fill_cell(bitmap, x + column * scale, y + row * scale, scale, index);
            }
        }
    }
}

int squared(int v) {
    return v * v;
}

// A disc of the given radius; shade(d2, r2) gives the index at squared distance d2 from the
// centre.
template <typename Shade>
void draw_disc(Bitmap8& bitmap, int cx, int cy, int radius, Shade shade) {
    const int r2 = squared(radius);
    for (int y = std::max(0, cy - radius); y <= std::min(bitmap.height - 1, cy + radius); ++y) {
        for (int x = std::max(0, cx - radius); x <= std::min(bitmap.width - 1, cx + radius); ++x) {
            const int d2 = squared(x - cx) + squared(y - cy);
            if (d2 <= r2) {
                bitmap.at(x, y) = shade(d2, r2);
            }
        }
    }
}

// Hue steps of the ramp (0 red, 21 yellow, 42 green, 63 cyan, 84 blue, 105 magenta).
constexpr int kOrange = 9;
constexpr int kYellow = 19;
constexpr int kSkyBlue = 72;

// Engines glow from orange at their rim through yellow to white at their heart.
std::uint8_t engine_glow(int heat) {
    if (heat > 100) {
        return kWhiteIndex;
    }
    return hue_index(kOrange + (kYellow - kOrange) * heat / 100);
}

// Grey crafts: the tinted HULL and MAP icons show them in the tint's shades.
CraftInks grey_inks() {
    CraftInks inks;
    inks.hull = [](int level) { return grey_index(level); };
    inks.accent = [](int level) { return grey_index(std::min(126, level + 16)); };
    inks.cockpit = grey_index(6);
    inks.cockpit_glint = kWhiteIndex;
    inks.glow = [](int heat) { return heat > 90 ? kWhiteIndex : grey_index(80 + heat / 3); };
    return inks;
}

// Crafts in colour: grey hulls with stripes of a hue that changes from craft to craft, blue
// cockpits and orange engines.
CraftInks colour_inks(int variant) {
    CraftInks inks;
    inks.hull = [](int level) { return grey_index(level); };
    const int stripe = kYellow + variant * 29;
    inks.accent = [stripe](int) { return hue_index(stripe); };
    inks.cockpit = hue_index(kSkyBlue + 10);
    inks.cockpit_glint = kWhiteIndex;
    inks.glow = engine_glow;
    return inks;
}

// Where the background stars of a scene fall: a number that looks random but follows from the
// pixel's place and the picture's variant alone, so the demo is the same on every run.
unsigned star_noise(int x, int y, int variant) {
    unsigned v = unsigned(x) + 1021u * unsigned(y) + 1048573u * unsigned(variant);
    v = v * 1103515245u + 12345u;
    v ^= v >> 16;
    v *= 1103515245u;
    return v ^ (v >> 15);
}

void draw_shaded(Bitmap8& b, int variant) {
    draw_craft(b, 0, 0, b.width, b.height, variant, grey_inks());
}

void draw_coloured(Bitmap8& b, int variant) {
    const int margin = b.width / 16;
    draw_craft(b, margin, margin, b.width - 2 * margin, b.height - 2 * margin, variant,
               colour_inks(variant));
}

// Stars, a planet lit from the left and a few crafts, inside a black frame.
void draw_scenery(Bitmap8& b, int variant) {
    for (int y = 1; y + 1 < b.height; ++y) {
        for (int x = 1; x + 1 < b.width; ++x) {
            const unsigned h = star_noise(x, y, variant);
            if (h % 89 == 0) {
                b.at(x, y) = h % 7 == 0 ? kWhiteIndex : grey_index(50 + int(h / 89 % 70));
            }
        }
    }
    // The planet: its hue where lit, ordered dots of it fading into the dark side (the
    // palette holds each hue at full brightness only).
    const int radius = b.height * 2 / 5;
    const int cx = b.width * (1 + variant % 3) / 4 + radius / 3;
    const int cy = b.height - radius / 2;
    const std::uint8_t planet = hue_index(30 + variant * 23);
    constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int lx = cx - radius / 2;
    const int ly = cy - radius / 2;
    for (int y = std::max(1, cy - radius); y < std::min(b.height - 1, cy + radius + 1); ++y) {
        for (int x = std::max(1, cx - radius); x < std::min(b.width - 1, cx + radius + 1); ++x) {
            if (squared(x - cx) + squared(y - cy) > squared(radius)) {
                continue;
            }
            const double lit =
                1.0 - std::sqrt(double(squared(x - lx) + squared(y - ly))) / (1.7 * radius);
            const int threshold = kBayer[y % 4][x % 4];
            b.at(x, y) = lit * 16 > threshold + 1 ? planet : grey_index(4 + int(lit * 20));
        }
    }
    const int side = b.height / 2;
    draw_craft(b, b.width / 12, b.height / 8, side, side, variant, colour_inks(variant));
    draw_craft(b, b.width / 12 + side, b.height / 10, side * 2 / 3, side * 2 / 3, variant + 1,
               colour_inks(variant + 1));
    if (b.width >= 2 * b.height) {  // a battle scene has room for a third
        draw_craft(b, b.width - side / 2 - b.width / 16, b.height / 4, side / 2, side / 2,
                   variant + 2, colour_inks(variant + 2));
    }
    for (int x = 0; x < b.width; ++x) {  // the frame
        b.at(x, 0) = 0;
        b.at(x, b.height - 1) = 0;
    }
    for (int y = 0; y < b.height; ++y) {
        b.at(0, y) = 0;
        b.at(b.width - 1, y) = 0;
    }
}

}  // namespace

std::uint8_t hue_index(int step) {
    return std::uint8_t(1 + ((step % kHueSteps) + kHueSteps) % kHueSteps);
}

std::uint8_t grey_index(int level) {
    return std::uint8_t(128 + std::clamp(level, 0, 126));
}

Palette demo_palette() {
    Palette palette(256, kBlack);
    for (int step = 0; step < kHueSteps; ++step) {
        palette[hue_index(step)] = hue_colour(step);
    }
    for (int level = 0; level <= 126; ++level) {
        const auto v = std::uint8_t(2 + level * 2);
        palette[grey_index(level)] = make_colour(v, v, v);
    }
    palette[kWhiteIndex] = make_colour(255, 255, 255);
    return palette;
}

void draw_number(Bitmap8& bitmap, int x, int y, int number, int scale, std::uint8_t index) {
    const std::string digits = std::to_string(number < 0 ? -number : number);
    for (char d : digits) {
        draw_digit(bitmap, x, y, d - '0', scale, index);
        x += 4 * scale;
    }
}

Bitmap8 draw_numbered_picture(int width, int height, PictureStyle style, int variant, int number) {
    Bitmap8 bitmap(width, height, demo_palette(), 0);
    switch (style) {
        case PictureStyle::Shaded:
            draw_shaded(bitmap, variant);
            break;
        case PictureStyle::Coloured:
            draw_coloured(bitmap, variant);
            break;
        case PictureStyle::Scenery:
            draw_scenery(bitmap, variant);
            break;
    }
    // Pictures large enough to spare the room carry their number in a corner.
    if (std::min(width, height) >= kSmallestNumbered) {
        const int scale = std::max(1, std::min(width, height) / 60);
        draw_number(bitmap, 1 + scale, 1 + scale, number, scale, kWhiteIndex);
    }
    return bitmap;
}

}  // namespace morvex::demo
