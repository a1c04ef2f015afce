// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the three decoders of the two-byte encoding and its RGBA decoder. The input starts
// with the width and height (signed 16-bit), the colour function, the colour count and the palette;
// the rest is the pixel data. Sizes that are refused cost nothing and are all tried; allowed
// pictures above kLargestFuzzedPixels are left to the size tests, so that the fuzzer spends its
// time on the data rather than on filling large pictures.
#include "fuzz/decoded_size_check.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/input_reader.h"
#include "library/codecs/colour_functions.h"
#include "library/codecs/own_format_rgba.h"
#include "library/codecs/two_byte_codec.h"

namespace morvex::fuzz {

void two_byte_decode_input(Input data) {
    InputReader in(data);
    const int width = in.i16();
    const int height = in.i16();
    const std::uint8_t function_choice = in.byte();
    const std::size_t colour_count = in.u16() % 300;  // past 256 too: such entries are dropped
    Palette palette = in.palette(colour_count);
    const Input pixels = in.rest();
    if (image_size_allowed(width, height) && std::int64_t(width) * height > kLargestFuzzedPixels) {
        return;
    }
    const ColourFunction f = static_cast<ColourFunction>(function_choice % 3);

    const DecodedScreen shown = decode_two_byte_display(width, height, f, pixels, palette);
    expect_size(shown, width, height);
    const DecodedScreen listed =
        decode_two_byte_list(width, height, kHullListMask, pixels, palette);
    expect_size(listed, width, height);
    const Decoded8 exported = decode_two_byte_export(width, height, f, pixels, palette);
    expect_size(exported, width, height);
    const DecodedRgba rgba = decode_two_byte_rgba(width, height, pixels, palette);
    expect_size(rgba, width, height);
    if (image_size_allowed(width, height)) {
        expect(exported.image.palette.size() == 256);
        expect(shown.complete == (pixels.size() >= 2 * std::size_t(width) * std::size_t(height)));
        expect(rgba.complete == shown.complete);
    }
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::two_byte_decode_input)
