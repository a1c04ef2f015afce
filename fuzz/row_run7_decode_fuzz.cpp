// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the two decoders of the row-run encoding with 7-bit counts (format 7). The input
// starts with the width and height (signed 16-bit), the colour count and the palette; the rest
// is the op data. Both decoders read the same ops, so they must agree pixel for pixel: a
// transparent pixel is index 0, an opaque one the colour of its index.
#include <algorithm>

#include "fuzz/decoded_size_check.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/input_reader.h"
#include "library/codecs/row_run7_codec.h"

namespace morvex::fuzz {

void row_run7_decode_input(Input data) {
    InputReader in(data);
    const int width = in.i16();
    const int height = in.i16();
    const std::size_t colour_count = in.u16() % 300;
    const Palette palette = in.palette(colour_count);
    const Input ops = in.rest();
    if (image_size_allowed(width, height) && std::int64_t(width) * height > kLargestFuzzedPixels) {
        return;
    }

    const DecodedRgba rgba = decode_row_run7_rgba(width, height, ops, palette);
    expect_size(rgba, width, height);
    const Decoded8 indexed = decode_row_run7_indexed(width, height, ops, palette);
    expect_size(indexed, width, height);
    if (!image_size_allowed(width, height)) {
        return;
    }
    expect(indexed.image.palette.size() == 256);
    expect(rgba.complete == indexed.complete);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = rgba.image.at(x, y);
            const Colour c = indexed.image.colour_at(x, y);
            expect(p[3] == 0 ? indexed.image.at(x, y) == 0 && p[0] == 0 && p[1] == 0 && p[2] == 0
                             : p[3] == 255 && make_colour(p[0], p[1], p[2]) == c);
        }
    }
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::row_run7_decode_input)
