// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the two decoders of the row-run encoding, its RGBA decoder (which must draw
// what the display decoder draws), and the encoder's round trip. The
// input starts with the width and height (signed 16-bit), the colour count and the palette;
// the rest is the row-run data. The same input also makes a small bitmap that is encoded and
// decoded again. Sizes that are refused cost nothing and are all tried; allowed pictures above
// kLargestFuzzedPixels are left to the size tests.
#include <algorithm>

#include "fuzz/decoded_size_check.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/input_reader.h"
#include "library/codecs/own_format_rgba.h"
#include "library/codecs/row_run_codec.h"

namespace morvex::fuzz {
namespace {

// A bitmap of up to 300 x 8 from the input's bytes (widths past 255 can need too many ops),
// encoded and shown again: every pixel keeps its colour, except that the background colour
// (that of pixel 0, 0) comes back as palette entry 0, black.
void round_trip(Input data) {
    InputReader in(data);
    const int width = 1 + in.u16() % 300;
    const int height = 1 + in.byte() % 8;
    Palette palette = in.palette(1 + in.byte() % 6);
    Bitmap8 bitmap(width, height, palette);
    const Input indices = in.rest();
    for (std::size_t i = 0; i < bitmap.pixels.size() && !indices.empty(); ++i) {
        bitmap.pixels[i] = std::uint8_t(indices[i % indices.size()] % 8);
    }
    const Result<EncodedImage> encoded = encode_row_run(bitmap, width, height);
    if (!encoded) {
        expect(width > kMaxOpsPerRow);  // a row never needs more ops than pixels
        return;
    }
    const DecodedScreen shown =
        decode_row_run_display(width, height, encoded->pixels, encoded->palette);
    expect(shown.complete);
    const Colour background = bitmap.colour_at(0, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = bitmap.colour_at(x, y);
            expect(shown.image.at(x, y) == to_screen(c == background ? kBlack : c));
        }
    }
}

}  // namespace

void row_run_decode_input(Input data) {
    InputReader in(data);
    const int width = in.i16();
    const int height = in.i16();
    const std::size_t colour_count = in.u16() % 300;
    Palette palette = in.palette(colour_count);
    const Input ops = in.rest();
    if (image_size_allowed(width, height) && std::int64_t(width) * height > kLargestFuzzedPixels) {
        return;
    }

    const DecodedScreen shown = decode_row_run_display(width, height, ops, palette);
    expect_size(shown, width, height);
    const DecodedRgba rgba = decode_row_run_rgba(width, height, ops, palette);
    expect_size(rgba, width, height);
    expect(rgba.complete == shown.complete);
    for (std::size_t i = 0; i < shown.image.pixels.size(); ++i) {
        const std::uint8_t* p = &rgba.image.pixels[4 * i];
        expect(p[3] == 0 || to_screen(make_colour(p[0], p[1], p[2])) == shown.image.pixels[i]);
    }
    const Decoded8 exported = decode_row_run_export(width, height, ops, palette);
    expect_size(exported, width, height);
    if (image_size_allowed(width, height)) {
        expect(exported.image.palette.size() == 256);
    }
    round_trip(data);
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::row_run_decode_input)
