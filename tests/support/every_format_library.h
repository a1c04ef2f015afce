// SPDX-License-Identifier: GPL-3.0-or-later
// A library file of a kind holding one image entry of every format, written by the tests' own
// code: the kind's own (24 or 23), 7, 25, 25C, BC3, BC5, BC7 and one of an unknown format (99),
// each under its own valid number of the kind, in that file order, at the kind's picture size
// (BATTLE/MISSION: small mission pictures, 100 x 75).
//
//   const auto library = morvex::testing::write_every_format_library(LibraryKind::Hull, path);
//   for (const auto& e : library.entries) { ... e.ordinal, e.number, e.label, e.exact ... }
//
// Usable from GoogleTest and Qt Test alike (no test framework calls). BC3 is packed by
// libsquish when MORVEX_HAVE_SQUISH, 25C by the tests' LZMA encoder when MORVEX_HAVE_LZMA; without
// them the entries hold bytes of the right length that no decoder need agree on (exact is then
// empty).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "library/container/dat_records.h"
#include "library/container/pixel_format.h"
#include "library/kinds/library_kinds.h"
#include "library/pixels/rgba_image.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_image_encoders.h"

#ifdef MORVEX_HAVE_SQUISH
#include <squish.h>
#endif

namespace morvex::testing {

struct EveryFormatEntry {
    int ordinal = 0;  // 1-based, file order
    // The number the kind lists and the CLI takes: HULL/MAP image id, SHIP group id,
    // BATTLE/MISSION picture number (image id - 1000 for a small mission picture).
    int number = 0;
    std::uint16_t group_id = 0;
    std::uint16_t image_id = 0;
    PixelFormat format = PixelFormat::Unknown;
    std::string label;  // "24", "23", "7", "25", "25C", "BC3", "BC5", "BC7", "99"
    int width = 0;
    int height = 0;
    // The picture decode_entry_rgba must give, for the formats that store it without loss
    // (24, 23, 7, 25, 25C); empty for the block formats and the unknown one.
    std::optional<RgbaImage> exact;
};

struct EveryFormatLibrary {
    LibraryKind kind = LibraryKind::Hull;
    std::vector<EveryFormatEntry> entries;

    const EveryFormatEntry* find(PixelFormat format) const {
        for (const EveryFormatEntry& e : entries) {
            if (e.format == format) {
                return &e;
            }
        }
        return nullptr;
    }
};

inline constexpr std::uint16_t kUnknownImageFormat = 99;

namespace every_format_detail {

// 16-byte blocks from a fixed seed. BC7 blocks cycle through the eight modes (a mode is the
// lowest set bit of the first byte), so every mode is met.
inline Bytes seeded_blocks(int width, int height, std::uint32_t seed, bool bc7_modes) {
    const std::size_t blocks = std::size_t((width + 3) / 4) * std::size_t((height + 3) / 4);
    std::mt19937 random(seed);
    Bytes out(blocks * 16);
    for (std::uint8_t& b : out) {
        b = std::uint8_t(random() & 0xFF);
    }
    for (std::size_t k = 0; bc7_modes && k < blocks; ++k) {
        const int mode = int(k % 8);
        std::uint8_t& first = out[k * 16];
        first = std::uint8_t((first & ~((2u << mode) - 1u)) | (1u << mode));
    }
    return out;
}

inline Bytes bc3_blocks(const RgbaImage& picture) {
#ifdef MORVEX_HAVE_SQUISH
    Bytes out(std::size_t((picture.width + 3) / 4) * std::size_t((picture.height + 3) / 4) * 16);
    squish::CompressImage(picture.pixels.data(), picture.width, picture.height, out.data(),
                          squish::kDxt5);
    return out;
#else
    return seeded_blocks(picture.width, picture.height, 3, false);
#endif
}

inline Bytes lzma_pixels(const RgbaImage& picture, bool& exact) {
#ifdef MORVEX_HAVE_LZMA
    exact = true;
    return encode_lzma32(picture);
#else
    exact = false;
    return Bytes{0x5D, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
#endif
}

// Bytes that no decoder is asked to read.
inline Bytes unknown_format_bytes() {
    Bytes out(64);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = std::uint8_t(i * 37 + 11);
    }
    return out;
}

struct Made {
    std::uint16_t format;
    std::uint32_t colour_count;  // the record's: palette entries, or format 25's marker
    Palette palette;
    Bytes pixels;
    std::optional<RgbaImage> exact;
};

inline Palette fixture_palette() {
    return {make_colour(9, 9, 9),     make_colour(220, 30, 40),   make_colour(30, 200, 60),
            make_colour(40, 60, 230), make_colour(250, 250, 250), make_colour(128, 64, 0),
            make_colour(0, 128, 128)};
}

inline std::vector<Made> make_every_format(LibraryKind kind, int width, int height) {
    const Palette palette = fixture_palette();
    const int colours = int(palette.size());
    std::vector<Made> made;
    const IndexedPicture with_alpha = banded_picture(width, height, colours, true);
    if (own_format(kind) == PixelFormat::TwoByte) {
        made.push_back({kFormatTwoByte, std::uint32_t(colours), palette,
                        encode_two_byte_shaded(with_alpha),
                        expected_rgba(with_alpha, palette, true)});
    } else {
        made.push_back({kFormatRowRun, std::uint32_t(colours), palette,
                        encode_row_run23(with_alpha), expected_rgba(with_alpha, palette, true)});
    }
    const IndexedPicture opaque = banded_picture(width, height, colours, false);
    made.push_back({kFormatRowRun7, std::uint32_t(colours), palette, encode_row_run7(opaque),
                    expected_rgba(opaque, palette, false)});
    const RgbaImage gradient = gradient_picture(width, height);
    made.push_back({kFormat32Bit, 0, {}, encode_bgra32(gradient), gradient});
    bool lzma_exact = false;
    Bytes packed = lzma_pixels(gradient, lzma_exact);
    made.push_back({kFormat32Bit,
                    1,
                    {},
                    std::move(packed),
                    lzma_exact ? std::optional<RgbaImage>(gradient) : std::nullopt});
    made.push_back({kFormat32Bit, 2, {}, bc3_blocks(gradient), std::nullopt});
    made.push_back({kFormat32Bit, 3, {}, seeded_blocks(width, height, 5, false), std::nullopt});
    made.push_back({kFormat32Bit, 0, {}, seeded_blocks(width, height, 7, true), std::nullopt});
    made.push_back({kUnknownImageFormat, 0, {}, unknown_format_bytes(), std::nullopt});
    return made;
}

}  // namespace every_format_detail

// Writes the library to path, replacing any file there, and tells what it holds.
inline EveryFormatLibrary write_every_format_library(LibraryKind kind, const std::string& path) {
    using namespace every_format_detail;
    const KindDescription& d = describe(kind);
    const bool mission = kind == LibraryKind::Mission;
    const MissionPictureDescription& small = kMissionPictureKinds[2];
    const int width = mission ? small.width : d.sizes[0].width;
    const int height = mission ? small.height : d.sizes[0].height;

    EveryFormatLibrary library;
    library.kind = kind;
    FileHeader header;
    header.kind_code = std::uint32_t(kind_code(kind));
    std::vector<GroupRecord> groups;
    Bytes area;
    const std::vector<Made> made = make_every_format(kind, width, height);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Made& m = made[i];
        EveryFormatEntry e;
        e.ordinal = int(i) + 1;
        e.width = width;
        e.height = height;
        if (kind == LibraryKind::Ship) {
            e.group_id = std::uint16_t(kFirstShipGroupId + i);
            e.image_id = 1;
            e.number = e.group_id;
        } else {
            e.group_id = d.group_id;
            e.number = mission ? int(i) + 1 : d.numbers.floor + 100 * (int(i) + 1);
            e.image_id = std::uint16_t(mission ? e.number + small.id_base : e.number);
        }
        const ImageRecord record =
            *make_image_record(m.format, std::uint16_t(width), std::uint16_t(height), e.group_id,
                               e.image_id, m.colour_count, m.pixels.size());
        e.format = pixel_format(record, m.pixels.size());
        e.label = format_label(e.format, record);
        e.exact = m.exact;

        const std::size_t start = area.size();
        const ImageRecordBytes head = record.serialize();
        area.insert(area.end(), head.begin(), head.end());
        for (const Colour c : m.palette) {
            area.insert(area.end(), {red(c), green(c), blue(c)});
        }
        area.insert(area.end(), m.pixels.begin(), m.pixels.end());

        if (kind == LibraryKind::Ship || groups.empty()) {
            GroupRecord g;
            g.group_id = e.group_id;
            g.data_offset = std::uint32_t(start);
            groups.push_back(g);
        }
        GroupRecord& g = groups.back();
        g.image_count++;
        g.data_length += std::uint32_t(record.entry_size());
        g.colour_count += record.colour_count;
        header.image_count++;
        header.image_data_length += std::uint32_t(record.entry_size());
        header.colour_count += record.colour_count;
        library.entries.push_back(std::move(e));
    }
    header.group_count = std::uint16_t(groups.size());
    // As the writers keep it: a HULL library counts its one group record, a SHIP library each
    // of its own, MAP and BATTLE/MISSION none.
    if (kind == LibraryKind::Hull || kind == LibraryKind::Ship) {
        header.group_block_length = std::uint32_t(kGroupRecordSize * groups.size());
    }
    Bytes file;
    const HeaderBytes head = header.serialize();
    file.insert(file.end(), head.begin(), head.end());
    for (const GroupRecord& g : groups) {
        const GroupRecordBytes bytes = g.serialize();
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    file.insert(file.end(), area.begin(), area.end());
    write_bytes(path, file);
    return library;
}

}  // namespace morvex::testing
