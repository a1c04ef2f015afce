// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files of any colour type and depth, interlaced or not, written with libpng itself for the
// tests that read them (only where the tests have libpng, MORVEX_TEST_LIBPNG).
#pragma once

#ifdef MORVEX_TEST_LIBPNG

#include <png.h>

#include <cstdint>
#include <vector>

namespace morvex::testing {

// What a hand-made PNG holds: rows as libpng takes them for the colour type and depth.
struct PngLayout {
    int width = 0;
    int height = 0;
    int colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    int depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    // The palette's alphas (palette), or the one transparent colour's samples (grey, or red,
    // green and blue)
    std::vector<std::uint16_t> trns;
    std::vector<std::vector<std::uint8_t>> rows;  // packed rows, 16-bit samples high byte first
};

inline void append_png_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline std::vector<std::uint8_t> write_with_libpng(const PngLayout& l) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append_png_bytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(l.width), png_uint_32(l.height), l.depth, l.colour_type,
                 l.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!l.palette.empty()) {
        png_set_PLTE(png, info, l.palette.data(), int(l.palette.size()));
    }
    if (!l.trns.empty()) {
        if (l.colour_type == PNG_COLOR_TYPE_PALETTE) {
            const std::vector<png_byte> alphas(l.trns.begin(), l.trns.end());
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        } else {
            png_color_16 colour{};
            colour.gray = colour.red = l.trns[0];
            colour.green = l.trns.size() > 1 ? l.trns[1] : 0;
            colour.blue = l.trns.size() > 2 ? l.trns[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const std::vector<std::uint8_t>& r : l.rows) {
        rows.push_back(const_cast<png_bytep>(r.data()));
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace morvex::testing

#endif
