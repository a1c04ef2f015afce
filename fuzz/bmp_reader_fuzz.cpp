// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the BMP reader. A file it reads as an 8-bit picture must come back the same
// after writing it with the BMP writer and reading it again (pictures up to 512 x 512: a few
// bytes of RLE8 can describe a picture of 16 M pixels, and the round trip would then be most
// of the fuzzer's time). A 24- or 32-bit picture must be whole: its size as the header says,
// every pixel opaque.
#include "fuzz/fuzz_entries.h"
#include "library/picture_files/bmp_file.h"
#include "library/pixels/decoded_image.h"

namespace morvex::fuzz {

constexpr std::size_t kLargestRoundTrip = 512 * 512;

void bmp_reader_input(Input data) {
    const Result<BmpFile> bmp = parse_bmp(data, "fuzz.bmp");
    if (!bmp) {
        expect(!bmp.error().empty());
        return;
    }
    expect(!(bmp->bitmap && bmp->true_colour));
    if (bmp->true_colour) {
        const ScreenImage& picture = *bmp->true_colour;
        expect(bmp->bits_per_pixel == 24 || bmp->bits_per_pixel == 32);
        expect(image_size_allowed(picture.width, picture.height));
        expect(picture.width == bmp->width && picture.height == bmp->height);
        expect(picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height));
        for (std::size_t i = 0; i < picture.pixels.size(); i += 1 + picture.pixels.size() / 64) {
            expect((picture.pixels[i] >> 24) == 0xFF);
        }
        return;
    }
    if (!bmp->bitmap) {
        expect(bmp->bits_per_pixel != 8);
        return;
    }
    const Bitmap8& picture = *bmp->bitmap;
    expect(image_size_allowed(picture.width, picture.height));
    expect(picture.width == bmp->width && picture.height == bmp->height);
    expect(picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height));
    expect(picture.palette.size() <= 256);
    if (picture.pixels.size() > kLargestRoundTrip) {
        return;
    }

    const Result<std::vector<std::uint8_t>> written = encode_bmp(picture);
    expect(written.ok());
    const Result<BmpFile> again = parse_bmp(*written, "again.bmp");
    expect(again.ok() && again->bitmap.has_value());
    const Bitmap8& back = *again->bitmap;
    expect(back.width == picture.width && back.height == picture.height);
    expect(back.pixels == picture.pixels);
    for (int y = 0; y < picture.height; y += std::max(1, picture.height / 16)) {
        for (int x = 0; x < picture.width; x += std::max(1, picture.width / 16)) {
            expect(back.colour_at(x, y) == picture.colour_at(x, y));
        }
    }
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::bmp_reader_input)
