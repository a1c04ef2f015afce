// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the 32-bit pictures of format 25, raw and LZMA-packed (25C). The input starts
// with the width and height (signed 16-bit) and a byte choosing the decoder (even: raw, odd:
// LZMA); the rest is the pixel data.
#include <algorithm>

#include "fuzz/decoded_size_check.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/input_reader.h"
#include "library/codecs/bgra32_codec.h"

namespace morvex::fuzz {

namespace {

// Raw pixels: the whole pixels of the data, red and blue swapped, the rest transparent black.
void check_raw(int width, int height, Input data) {
    const DecodedRgba d = decode_bgra32(width, height, data);
    expect_size(d, width, height);
    if (!image_size_allowed(width, height)) {
        return;
    }
    const std::size_t size = d.image.pixels.size();
    expect(d.complete == (data.size() >= size));
    const std::size_t whole = std::min(data.size(), size) / 4 * 4;
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint8_t* p = &d.image.pixels[i];
        if (i < whole) {
            expect(p[0] == data[i + 2] && p[1] == data[i + 1] && p[2] == data[i] &&
                   p[3] == data[i + 3]);
        } else {
            expect(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0);
        }
    }
}

}  // namespace

void bgra32_decode_input(Input data) {
    InputReader in(data);
    const int width = in.i16();
    const int height = in.i16();
    const bool packed = (in.byte() & 1) != 0;
    const Input pixels = in.rest();
    if (image_size_allowed(width, height) && std::int64_t(width) * height > kLargestFuzzedPixels) {
        return;
    }
    if (!packed) {
        check_raw(width, height, pixels);
        return;
    }
    const DecodedRgba d = decode_lzma32(width, height, pixels);
#ifdef MORVEX_HAVE_LZMA
    expect_size(d, width, height);
#else
    expect(d.image.pixels.empty() && !d.complete);
#endif
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::bgra32_decode_input)
