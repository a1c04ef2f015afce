// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/bgra32_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "library/codecs/lzma_unpack.h"
#include "library/pixels/decoded_image.h"

namespace morvex {

namespace {

// Copies `count` pixels from blue, green, red, alpha at `from` to red, green, blue, alpha at
// `to`, in one pass; `from` may be `to`.
void copy_swapping_red_and_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        // A pixel read as a little-endian number is 0xAARRGGBB: bytes 0 and 2 trade places.
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, from + 4 * i, sizeof v);
            v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            std::memcpy(to + 4 * i, &v, sizeof v);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t b = from[4 * i];
            const std::uint8_t g = from[4 * i + 1];
            const std::uint8_t r = from[4 * i + 2];
            const std::uint8_t a = from[4 * i + 3];
            to[4 * i] = r;
            to[4 * i + 1] = g;
            to[4 * i + 2] = b;
            to[4 * i + 3] = a;
        }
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
    copy_swapping_red_and_blue(data.data(), out.image.pixels.data(), whole / kRgbaPixelBytes);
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
    copy_swapping_red_and_blue(pixels, pixels, whole);
    out.complete = unpacked == size;
    return out;
}

}  // namespace morvex
