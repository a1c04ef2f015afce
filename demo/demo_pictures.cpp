#include "demo/demo_pictures.h"

#include <algorithm>
#include <array>
#include <string>

namespace morvex::demo {
namespace {

constexpr int kHueSteps = 127;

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

// A disc of the given radius; shade(d2) gives the index at squared distance d2 from the centre.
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

void draw_shaded(Bitmap8& b, int variant) {
    const int radius = std::min(b.width, b.height) / 2 - 1 - variant % 3;
    draw_disc(b, b.width / 2, b.height / 2, radius,
              [](int d2, int r2) { return grey_index(126 - 100 * d2 / std::max(1, r2)); });
}

void draw_coloured(Bitmap8& b, int variant) {
    const int radius = std::min(b.width, b.height) * (5 + variant % 4) / 20;
    const int cx = b.width / 2 + (variant % 5 - 2) * b.width / 20;
    const int cy = b.height / 2;
    draw_disc(b, cx, cy, radius, [variant](int d2, int r2) {
        return hue_index(variant * 13 + 60 * d2 / std::max(1, r2));
    });
}

void draw_scenery(Bitmap8& b, int variant) {
    for (int y = 1; y + 1 < b.height; ++y) {
        for (int x = 1; x + 1 < b.width; ++x) {
            b.at(x, y) = hue_index(variant * 17 + 40 * y / b.height + 20 * x / b.width);
        }
    }
    const int radius = std::min(b.width, b.height) / 4;
    const int cx = b.width * (2 + variant % 5) / 8;
    draw_disc(b, cx, b.height / 2, radius,
              [](int d2, int r2) { return grey_index(126 - 90 * d2 / std::max(1, r2)); });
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
    const int scale = std::max(1, std::min(width, height) / 40);
    draw_number(bitmap, 1 + scale, 1 + scale, number, scale, kWhiteIndex);
    return bitmap;
}

}  // namespace morvex::demo
