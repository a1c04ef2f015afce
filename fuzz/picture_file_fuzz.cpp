// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the readers of the pictures Import takes, PNG (libpng) and BMP of any depth, as
// read_picture_file chooses them by the first bytes. A picture read is whole: its size is
// allowed and its pixels are exactly width x height x 4 bytes. Where the BMP reader of 8-, 24-
// and 32-bit files also reads the file, both give the same colours, opaque.
#include "fuzz/fuzz_entries.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/png_file.h"
#include "library/pixels/decoded_image.h"

namespace morvex::fuzz {

namespace {

void expect_whole(const RgbaImage& image) {
    expect(image_size_allowed(image.width, image.height));
    expect(image.pixels.size() ==
           std::size_t(image.width) * std::size_t(image.height) * kRgbaPixelBytes);
}

// Every pixel the same colour as the screen pixel, opaque; a few hundred pixels checked.
void expect_same(const RgbaImage& rgba, const ScreenImage& screen) {
    expect(rgba.width == screen.width && rgba.height == screen.height);
    const std::size_t count = screen.pixels.size();
    for (std::size_t i = 0; i < count; i += 1 + count / 256) {
        const std::uint8_t* p = &rgba.pixels[i * kRgbaPixelBytes];
        expect(to_screen(make_colour(p[0], p[1], p[2])) == screen.pixels[i] && p[3] == 0xFF);
    }
}

}  // namespace

void picture_file_input(Input data) {
    if (looks_like_png(data)) {
        const Result<RgbaImage> png = parse_png(data);
        if (png) {
            expect_whole(*png);
        } else {
            expect(!png.error().empty());
        }
        return;
    }
    const Result<RgbaImage> rgba = parse_bmp_rgba(data);
    if (!rgba) {
        expect(!rgba.error().empty());
        return;
    }
    expect_whole(*rgba);
    const Result<BmpFile> bmp = parse_bmp(data, "fuzz.bmp");
    expect(bmp.ok());
    if (bmp->bitmap) {
        const Bitmap8& b = *bmp->bitmap;
        ScreenImage screen(b.width, b.height);
        for (std::size_t i = 0; i < b.pixels.size(); ++i) {
            const std::uint8_t index = b.pixels[i];
            screen.pixels[i] = to_screen(index < b.palette.size() ? b.palette[index] : kBlack);
        }
        expect_same(*rgba, screen);
    } else if (bmp->true_colour && bmp->compression == 0) {
        expect_same(*rgba, *bmp->true_colour);
    }
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::picture_file_input)
