// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/bgra32_codec.h"

#include <algorithm>

#include "library/decoded_image.h"
#include "library/lzma_unpack.h"

namespace morvex {

namespace {

// Turns the first `count` pixels from blue, green, red, alpha into red, green, blue, alpha.
void swap_red_and_blue(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::swap(pixels[4 * i], pixels[4 * i + 2]);
    }
}

}  // namespace

DecodedRgba decode_bgra32(int width, int height, std::span<const std::uint8_t> data) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    const std::size_t size = out.image.pixels.size();
    const std::size_t whole = std::min(data.size(), size) / kRgbaPixelBytes * kRgbaPixelBytes;
    std::copy_n(data.data(), whole, out.image.pixels.data());
    swap_red_and_blue(out.image.pixels.data(), whole / kRgbaPixelBytes);
    out.complete = data.size() >= size;
    return out;
}

DecodedRgba decode_lzma32(int width, int height, std::span<const std::uint8_t> data) {
#ifndef MORVEX_HAVE_LZMA
    // Built without the LZMA SDK: no 25C picture can be unpacked.
    return {};
#endif
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    if (data.size() < kLzmaPropertiesBytes) {
        return out;
    }
    std::uint8_t* pixels = out.image.pixels.data();
    const std::size_t size = out.image.pixels.size();
    const std::size_t unpacked = unpack_lzma(data, pixels, size);
    // The bytes of a pixel cut short stay transparent black.
    const std::size_t whole = unpacked / kRgbaPixelBytes;
    std::fill(pixels + whole * kRgbaPixelBytes, pixels + unpacked, std::uint8_t(0));
    swap_red_and_blue(pixels, whole);
    out.complete = unpacked == size;
    return out;
}

}  // namespace morvex
