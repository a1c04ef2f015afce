// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/container/pixel_format.h"

namespace morvex {

namespace {

// Colour counts that act as markers in format 25 records. Zero is handled apart from these, since
// it stands for two formats that only the data length tells apart.
constexpr std::uint32_t kLzmaMarker = 1;
constexpr std::uint32_t kBc3Marker = 2;
constexpr std::uint32_t kBc5Marker = 3;

}  // namespace

PixelFormat pixel_format(const ImageRecord& record, std::uint64_t pixel_bytes) {
    switch (record.image_format) {
        case kFormatTwoByte:
            return PixelFormat::TwoByte;
        case kFormatRowRun:
            return PixelFormat::RowRun;
        case kFormatRowRun7:
            return PixelFormat::RowRun7;
        case kFormat32Bit:
            switch (record.colour_count) {
                case 0:
                    // A 64 x 64 picture takes 16384 bytes raw but 4096 as BC7, so anything under
                    // 16384 is read as BC7. Exactly width x height x 4 or more is raw, and so is a
                    // picture of zero size, as 0 < 0 is false. The first factor is widened so that
                    // the product is not cut to 32 bits.
                    return pixel_bytes < std::uint64_t(record.block_width) * record.block_height * 4
                               ? PixelFormat::Bc7
                               : PixelFormat::Bgra32;
                case kLzmaMarker:
                    return PixelFormat::Lzma32;
                case kBc3Marker:
                    return PixelFormat::Bc3;
                case kBc5Marker:
                    return PixelFormat::Bc5;
                default:
                    // Another marker must not fall back to raw pixels; decode_entry_rgba makes an
                    // empty picture of Unknown.
                    return PixelFormat::Unknown;
            }
        default:
            return PixelFormat::Unknown;
    }
}

std::uint32_t palette_entry_count(const ImageRecord& record) {
    return record.palette_entries();
}

std::string format_label(PixelFormat format, const ImageRecord& record) {
    switch (format) {
        case PixelFormat::TwoByte:
            return "24";
        case PixelFormat::RowRun:
            return "23";
        case PixelFormat::RowRun7:
            return "7";
        case PixelFormat::Bgra32:
            return "25";
        case PixelFormat::Lzma32:
            return "25C";
        case PixelFormat::Bc3:
            return "BC3";
        case PixelFormat::Bc5:
            return "BC5";
        case PixelFormat::Bc7:
            return "BC7";
        case PixelFormat::Unknown:
            break;
    }
    // A format 25 entry with an unrecognised marker is therefore labelled "25", the same text as
    // raw pixels.
    return std::to_string(record.image_format);
}

// Every kind other than Hull and Map gets RowRun, so a kind added later does too unless it is
// named here.
PixelFormat own_format(LibraryKind kind) {
    return kind == LibraryKind::Hull || kind == LibraryKind::Map ? PixelFormat::TwoByte
                                                                 : PixelFormat::RowRun;
}

}  // namespace morvex
