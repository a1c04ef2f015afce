// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-size records of a .dat image library, as plain values.
//
// A library file is a 34-byte file header, then group count group records of 24 bytes, then
// the image entries back to back. An image entry is a 62-byte image record, its palette
// (colour count entries of 3 bytes: red, green, blue) and its pixel data. The last 44 bytes of
// an image record (offsets 18 to 61) begin the image block: block header, palette and pixel
// data; lengths and offsets inside the block count from offset 18 of the record.
//
// parse() and serialize() convert between the records and their exact bytes, little-endian,
// every field including the reserved ones, so that a record read and written back is byte for
// byte the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "library/kinds/library_kinds.h"

namespace morvex {

inline constexpr std::size_t kSignatureSize = 8;
using Signature = std::array<std::uint8_t, kSignatureSize>;
inline constexpr Signature kSignature = {0x57, 0x23, 0x06, 0x57, 0x56, 0x23, 0x02, 0x56};

inline constexpr std::size_t kHeaderSize = 34;
inline constexpr std::size_t kGroupRecordSize = 24;
inline constexpr std::size_t kImageRecordSize = 62;
inline constexpr std::size_t kEntryPrefixSize = 18;  // image record bytes before the block
inline constexpr std::size_t kBlockHeaderSize = 44;  // image record bytes inside the block
inline constexpr std::size_t kPaletteEntrySize = 3;

inline constexpr std::uint16_t kFormatTwoByte = 24;  // HULL and MAP images
inline constexpr std::uint16_t kFormatRowRun = 23;   // SHIP and BATTLE/MISSION images
inline constexpr std::uint16_t kFormatRowRun7 = 7;   // row-run with 7-bit counts
// 32-bit pixels, raw or packed; the colour count is then a marker and no palette follows.
inline constexpr std::uint16_t kFormat32Bit = 25;
inline constexpr std::uint32_t kBlockConstant = 24;

// The group ids of the kinds table (library_kinds.h); SHIP: kFirstShipGroupId to
// kLastShipGroupId there.
inline constexpr std::uint16_t kHullGroupId = describe(LibraryKind::Hull).group_id;
inline constexpr std::uint16_t kMapGroupId = describe(LibraryKind::Map).group_id;
inline constexpr std::uint16_t kMissionGroupId = describe(LibraryKind::Mission).group_id;
inline constexpr std::uint16_t kShipGroupBase = kFirstShipGroupId - 1u;  // + the ship slot

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;
using GroupRecordBytes = std::array<std::uint8_t, kGroupRecordSize>;
using ImageRecordBytes = std::array<std::uint8_t, kImageRecordSize>;

// The 34-byte file header.
struct FileHeader {
    Signature signature = kSignature;      // 0
    std::uint16_t reserved_word = 1;       // 8: 1 in created files, otherwise carried unchanged
    std::uint16_t group_count = 0;         // 10
    std::uint16_t image_count = 0;         // 12
    std::uint32_t image_data_length = 0;   // 14: bytes of all image entries
    std::uint32_t colour_count = 0;        // 18: palette entries of all image entries
    std::uint32_t kind_code = 0;           // 22: 1 HULL, 2 MAP, 3 SHIP, 4 BATTLE/MISSION
    std::uint32_t reserved_dword = 0;      // 26
    std::uint32_t group_block_length = 0;  // 30

    bool has_signature() const { return signature == kSignature; }

    static FileHeader parse(const HeaderBytes& bytes);
    HeaderBytes serialize() const;
    bool operator==(const FileHeader&) const = default;
};

// A 24-byte group record.
struct GroupRecord {
    std::uint16_t group_id = 0;         // 0
    std::uint16_t image_count = 0;      // 2
    std::uint32_t data_length = 0;      // 4: bytes of this group's image entries
    std::uint32_t colour_count = 0;     // 8
    std::uint32_t reserved_dword1 = 0;  // 12
    std::uint32_t reserved_dword2 = 0;  // 16
    std::uint32_t data_offset = 0;      // 20: first entry, counted from the image area

    static GroupRecord parse(const GroupRecordBytes& bytes);
    GroupRecordBytes serialize() const;
    bool operator==(const GroupRecord&) const = default;
};

// A 62-byte image record: the 18-byte entry prefix and the 44-byte block header.
struct ImageRecord {
    std::uint16_t image_format = 0;        // 0: kFormatTwoByte, kFormatRowRun, ... (pixel_format.h)
    std::uint16_t width = 0;               // 2
    std::uint16_t height = 0;              // 4
    std::uint32_t reserved_dword0 = 0;     // 6
    std::uint16_t group_id = 0;            // 10
    std::uint16_t image_id = 0;            // 12
    std::uint32_t block_length = 0;        // 14: the next entry starts 18 + this further on
    std::uint32_t block_length_again = 0;  // 18
    std::uint32_t palette_offset = 0;      // 22: 44
    std::uint32_t pixel_offset = 0;        // 26: 44 + 3 * palette entries
    std::uint32_t pixel_end_offset = 0;    // 30: equal to the block length
    std::uint32_t block_width = 0;         // 34: the width the readers use
    std::uint32_t block_height = 0;        // 38: the height the readers use
    std::uint32_t reserved_dword1 = 0;     // 42
    std::uint32_t reserved_dword2 = 0;     // 46
    std::uint32_t block_format = 0;        // 50: copy of the image format
    std::uint32_t block_constant = 0;      // 54: always 24
    std::uint32_t colour_count = 0;        // 58: palette entries after the record

    static ImageRecord parse(const ImageRecordBytes& bytes);
    ImageRecordBytes serialize() const;
    bool operator==(const ImageRecord&) const = default;

    // Bytes the whole entry takes in the file: 18 + block length.
    std::uint64_t entry_size() const { return kEntryPrefixSize + std::uint64_t(block_length); }
    // Palette entries after the record: the colour count, except none for format 25, whose
    // colour count tells how its pixels are packed.
    std::uint32_t palette_entries() const {
        return image_format == kFormat32Bit ? 0 : colour_count;
    }
    // Bytes of the palette: 3 * palette entries.
    std::uint64_t palette_size() const {
        return kPaletteEntrySize * std::uint64_t(palette_entries());
    }
    // True when the palette follows the record and the pixel data follows the palette, as the
    // readers need: pixel offset = 44 + 3 * palette entries and block length >= pixel offset.
    bool lengths_fit() const;
    // Block length - pixel offset; 0 when !lengths_fit().
    std::uint32_t pixel_data_length() const;
};

// The record of a new image entry with every length field set from the colour count and P
// pixel bytes: block length = 44 + 3N + P, N the palette entries the colour count means for
// the format (none for format 25). Empty when a length would not fit in 32 bits.
std::optional<ImageRecord> make_image_record(std::uint16_t image_format, std::uint16_t width,
                                             std::uint16_t height, std::uint16_t group_id,
                                             std::uint16_t image_id, std::uint64_t colour_count,
                                             std::uint64_t pixel_bytes);

// The group id of the one group record that a new library of the kind holds (none for SHIP).
std::optional<std::uint16_t> created_group_id(LibraryKind kind);

}  // namespace morvex
