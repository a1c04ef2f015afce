// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/container/entry_picture.h"

#include <algorithm>
#include <climits>
#include <span>

#include "library/codecs/bgra32_codec.h"
#include "library/codecs/block_codecs.h"
#include "library/codecs/own_format_rgba.h"
#include "library/codecs/row_run7_codec.h"

namespace morvex {

namespace {

// A record's size as the decoders take it; sizes past int are refused by them as too large.
int dimension(std::uint32_t value) {
    // The clamp compares as unsigned before the cast, so a large value can never turn negative:
    // 0xFFFFFFFF becomes INT_MAX, not -1.
    return int(std::min<std::uint32_t>(value, INT_MAX));
}

// (c * a + b * (255 - a)) / 255, rounded.
std::uint32_t blend(std::uint32_t c, std::uint32_t b, std::uint32_t a) {
    // Adding 127, just under half of 255, turns the truncating division into rounding. For c =
    // 200, b = 100, a = 128 the sum is 25600 + 12700 + 127 = 38427, which gives 150. Alpha 255
    // gives exactly c and alpha 0 exactly b, and for byte inputs the result stays within 0 to 255.
    return (c * a + b * (255 - a) + 127) / 255;
}

}  // namespace

std::uint64_t least_pixel_data(PixelFormat format, const ImageRecord& record) {
    const int w = dimension(record.block_width);
    const int h = dimension(record.block_height);
    switch (format) {
        case PixelFormat::Bc3:
        case PixelFormat::Bc5:
        case PixelFormat::Bc7:
            return block_data_size(w, h);
        case PixelFormat::Bgra32:
            return std::uint64_t(record.block_width) * record.block_height * kRgbaPixelBytes;
        default:
            return 0;
    }
}

DecodedRgba decode_entry_rgba(const ImageEntry& entry) {
    const ImageRecord& r = entry.record;
    const int w = dimension(r.block_width);
    const int h = dimension(r.block_height);
    const std::span<const std::uint8_t> data(entry.pixels);
    const PixelFormat format = pixel_format(r, entry.pixels.size());
    // A format 25 entry of 100 x 100 with colour count 0 and 9000 pixel bytes is taken for BC7, as
    // 9000 < 40000. It then needs 25 * 25 blocks of 16 bytes, 10000 in all, and is refused here.
    if (entry.pixels.size() < least_pixel_data(format, r)) {
        return {};
    }
    switch (format) {
        case PixelFormat::TwoByte:
            return decode_two_byte_rgba(w, h, data, entry.palette);
        case PixelFormat::RowRun:
            return decode_row_run_rgba(w, h, data, entry.palette);
        case PixelFormat::RowRun7:
            return decode_row_run7_rgba(w, h, data, entry.palette);
        case PixelFormat::Bgra32:
            return decode_bgra32(w, h, data);
        case PixelFormat::Lzma32:
            return decode_lzma32(w, h, data);
        case PixelFormat::Bc3:
            return decode_bc3(w, h, data);
        case PixelFormat::Bc5:
            return decode_bc5(w, h, data);
        case PixelFormat::Bc7:
            return decode_bc7(w, h, data);
        // An unknown format has a least size of 0, so it passes the length check and is turned
        // away only here.
        case PixelFormat::Unknown:
            break;
    }
    return {};
}

ScreenImage screen_over(const RgbaImage& image, ScreenPixel background) {
    ScreenImage out(image.width, image.height, background);
    const std::uint32_t br = (background >> 16) & 0xFF;
    const std::uint32_t bg = (background >> 8) & 0xFF;
    const std::uint32_t bb = background & 0xFF;
    // The smaller count bounds both buffers: an image with fewer pixel bytes than its size calls
    // for is not read past its end, and the pixels it lacks stay as the constructor made them.
    const std::size_t count = std::min(out.pixels.size(), image.pixels.size() / kRgbaPixelBytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = image.pixels.data() + i * kRgbaPixelBytes;
        const std::uint32_t a = p[3];
        // Each blended channel fits in 8 bits, so the shifted values cannot spill into one
        // another. The result is opaque whatever the top byte of the background holds.
        out.pixels[i] =
            0xFF000000u | blend(p[0], br, a) << 16 | blend(p[1], bg, a) << 8 | blend(p[2], bb, a);
    }
    return out;
}

}  // namespace morvex
