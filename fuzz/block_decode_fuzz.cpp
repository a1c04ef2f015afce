// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the decoders of the block-compressed pictures (BC3, BC5, BC7). The input starts
// with the width and height (signed 16-bit); the rest is the
// blocks, given to each decoder. Sizes that are refused cost nothing and are all tried;
// allowed pictures above kLargestFuzzedPixels are left to the size tests.
#include <cstddef>
#include <cstdint>

#include "fuzz/decoded_size_check.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/input_reader.h"
#include "library/codecs/block_codecs.h"

namespace morvex::fuzz {
namespace {

using BlockDecoder = DecodedRgba (*)(int, int, std::span<const std::uint8_t>);

constexpr BlockDecoder kDecoders[] = {
    decode_bc3,
    decode_bc5,
    decode_bc7,
};

// A refused size gives no picture; an allowed one a picture of that size, complete when the
// data holds every block, transparent black wherever the whole blocks of the data do not reach.
void expect_blocks_decoded(const DecodedRgba& decoded, int width, int height, Input blocks) {
    if (!image_size_allowed(width, height)) {
        expect(decoded.image.width == 0 && decoded.image.height == 0 && !decoded.complete);
        expect(decoded.image.pixels.empty());
        return;
    }
    const RgbaImage& image = decoded.image;
    expect(image.width == width && image.height == height);
    expect(image.pixels.size() == std::size_t(width) * std::size_t(height) * kRgbaPixelBytes);
    expect(decoded.complete == (blocks.size() >= block_data_size(width, height)));
    const std::size_t whole = blocks.size() / kBlockBytes;
    const std::size_t across = std::size_t(width + 3) / 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (std::size_t(y / 4) * across + std::size_t(x / 4) >= whole) {
                const std::uint8_t* p = image.at(x, y);
                expect(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0);
            }
        }
    }
}

}  // namespace

void block_decode_input(Input data) {
    InputReader in(data);
    const int width = in.i16();
    const int height = in.i16();
    const Input blocks = in.rest();
    if (image_size_allowed(width, height) && std::int64_t(width) * height > kLargestFuzzedPixels) {
        return;
    }
    for (const BlockDecoder decode : kDecoders) {
        expect_blocks_decoded(decode(width, height, blocks), width, height, blocks);
    }
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::block_decode_input)
