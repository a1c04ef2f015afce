// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/container/dat_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/base/byte_order.h"

namespace morvex {
namespace {

// One field of a record: where it lies, how wide it is, and how to set it in the struct.
template <typename Record>
struct FieldCase {
    // Filled in by FIELD from the member's own name and shown in the trace of a failed check.
    std::string name;
    std::size_t offset;
    std::size_t size;  // 2 or 4
    // Takes 32 bits for either width; for a 2-byte member FIELD casts the value down to the
    // member's type.
    std::function<void(Record&, std::uint32_t)> set;
    // Widens the member to 32 bits, so that one comparison serves both widths.
    std::function<std::uint32_t(const Record&)> get;
};

// Builds a FieldCase from a member name, so that the label, the setter and the getter cannot refer
// to different members. Offset and size are still given by hand, as they are what the test checks.
#define FIELD(Record, member, offset, size)                                          \
    FieldCase<Record> {                                                              \
#member, offset, size,                                                             \
            [](Record& r, std::uint32_t v) { r.member = decltype(r.member)(v); },          \
            [](const Record& r) { return std::uint32_t(r.member); } \
    }

// Sets each field alone to a value whose bytes are all different and checks that exactly
// those bytes at exactly that offset change, little-endian, and that parsing gives it back.
template <typename Record, typename ToBytes>
void check_field_layout(const std::vector<FieldCase<Record>>& fields, ToBytes to_bytes) {
    // The bytes of a default record, not zeros, are the base for comparison, since a default
    // FileHeader already writes its signature.
    const auto blank = to_bytes(Record{});
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        Record r{};
        // Differing bytes make a swapped order visible: 0xA1B2C3D4 must be stored as D4 C3 B2 A1.
        const std::uint32_t value = field.size == 2 ? 0xA1B2u : 0xA1B2C3D4u;
        field.set(r, value);
        const auto bytes = to_bytes(r);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Bytes outside the field must equal the blank record; a change there means that the
            // field is too wide or overlaps a neighbour.
            if (i < field.offset || i >= field.offset + field.size) {
                EXPECT_EQ(bytes[i], blank[i]) << "byte " << i;
            }
        }
        const std::uint32_t stored =
            field.size == 2 ? read_u16(&bytes[field.offset]) : read_u32(&bytes[field.offset]);
        EXPECT_EQ(stored, value);
        // Parsing is checked apart from writing: two matching mistakes in offset would cancel out
        // in a round trip, but the check on the stored bytes has already fixed the place.
        EXPECT_EQ(field.get(Record::parse(bytes)), value);
    }
}

// The fields follow each other without a gap from byte 8 to the end at 30 + 4 = 34. The 8 bytes
// before them are the signature, which has a test of its own.
TEST(DatRecordsLayout, FileHeaderFields) {
    check_field_layout<FileHeader>(
        {
            FIELD(FileHeader, reserved_word, 8, 2),
            FIELD(FileHeader, group_count, 10, 2),
            FIELD(FileHeader, image_count, 12, 2),
            FIELD(FileHeader, image_data_length, 14, 4),
            FIELD(FileHeader, colour_count, 18, 4),
            FIELD(FileHeader, kind_code, 22, 4),
            FIELD(FileHeader, reserved_dword, 26, 4),
            FIELD(FileHeader, group_block_length, 30, 4),
        },
        [](const FileHeader& h) { return h.serialize(); });
}

// The fields fill the record from 0 to 20 + 4 = 24 bytes, the step from one group record to the
// next.
TEST(DatRecordsLayout, GroupRecordFields) {
    check_field_layout<GroupRecord>(
        {
            FIELD(GroupRecord, group_id, 0, 2),
            FIELD(GroupRecord, image_count, 2, 2),
            FIELD(GroupRecord, data_length, 4, 4),
            FIELD(GroupRecord, colour_count, 8, 4),
            FIELD(GroupRecord, reserved_dword1, 12, 4),
            FIELD(GroupRecord, reserved_dword2, 16, 4),
            FIELD(GroupRecord, data_offset, 20, 4),
        },
        [](const GroupRecord& g) { return g.serialize(); });
}

// The fields fill 62 bytes without padding. The offsets stored in the record count from byte 18,
// where block_length_again lies, so the end of the record is offset 62 - 18 = 44.
TEST(DatRecordsLayout, ImageRecordFields) {
    check_field_layout<ImageRecord>(
        {
            FIELD(ImageRecord, image_format, 0, 2),
            FIELD(ImageRecord, width, 2, 2),
            FIELD(ImageRecord, height, 4, 2),
            FIELD(ImageRecord, reserved_dword0, 6, 4),
            FIELD(ImageRecord, group_id, 10, 2),
            FIELD(ImageRecord, image_id, 12, 2),
            FIELD(ImageRecord, block_length, 14, 4),
            FIELD(ImageRecord, block_length_again, 18, 4),
            FIELD(ImageRecord, palette_offset, 22, 4),
            FIELD(ImageRecord, pixel_offset, 26, 4),
            FIELD(ImageRecord, pixel_end_offset, 30, 4),
            FIELD(ImageRecord, block_width, 34, 4),
            FIELD(ImageRecord, block_height, 38, 4),
            FIELD(ImageRecord, reserved_dword1, 42, 4),
            FIELD(ImageRecord, reserved_dword2, 46, 4),
            FIELD(ImageRecord, block_format, 50, 4),
            FIELD(ImageRecord, block_constant, 54, 4),
            FIELD(ImageRecord, colour_count, 58, 4),
        },
        [](const ImageRecord& r) { return r.serialize(); });
}

TEST(DatRecordsLayout, SignatureIsTheFirstEightBytes) {
    FileHeader h;
    const HeaderBytes bytes = h.serialize();
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8)),
              (std::vector<std::uint8_t>{0x57, 0x23, 0x06, 0x57, 0x56, 0x23, 0x02, 0x56}));
    EXPECT_TRUE(FileHeader::parse(bytes).has_signature());
    HeaderBytes off = bytes;
    // One flipped bit is enough to lose the signature; there is no near match.
    off[5] ^= 1;
    EXPECT_FALSE(FileHeader::parse(off).has_signature());
}

// Parsing must keep what it reads, reserved fields and wrong values included, or rewriting a
// library would alter records nobody asked to change.
TEST(DatRecordsLayout, AnyBytesSurviveParseAndSerialize) {
    ImageRecordBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = std::uint8_t(i * 7 + 3);
    }
    EXPECT_EQ(ImageRecord::parse(bytes).serialize(), bytes);
    GroupRecordBytes group{};
    for (std::size_t i = 0; i < group.size(); ++i) {
        group[i] = std::uint8_t(255 - i * 5);
    }
    EXPECT_EQ(GroupRecord::parse(group).serialize(), group);
    HeaderBytes header{};
    for (std::size_t i = 0; i < header.size(); ++i) {
        // The first byte is 1 and not 0x57, so this also shows that serialize writes the signature
        // that was parsed and does not put the right one in its place.
        header[i] = std::uint8_t(i * 11 + 1);
    }
    EXPECT_EQ(FileHeader::parse(header).serialize(), header);
}

struct NewRecordCase {
    // Both counts are 64 bits wide so that the cases can go beyond what the 32-bit fields of the
    // record hold.
    std::uint64_t colours;
    std::uint64_t pixels;
    bool fits;
    std::uint32_t block_length;  // when it fits
};

class MakeImageRecord : public ::testing::TestWithParam<NewRecordCase> {};

// With 3 colours and 2048 pixel bytes the pixels start at 44 + 9 = 53, the block is 53 + 2048 =
// 2101 bytes long and the whole entry 18 + 2101 = 2119.
TEST_P(MakeImageRecord, SetsEveryLengthOrRefusesOverflow) {
    const NewRecordCase c = GetParam();
    const auto r = make_image_record(kFormatRowRun, 180, 170, 20005, 1, c.colours, c.pixels);
    ASSERT_EQ(r.has_value(), c.fits);
    // A refused record has no value, so the checks below would have nothing to read.
    if (!c.fits) {
        return;
    }
    EXPECT_EQ(r->image_format, kFormatRowRun);
    EXPECT_EQ(r->block_format, kFormatRowRun);
    EXPECT_EQ(r->width, 180);
    EXPECT_EQ(r->block_width, 180u);
    EXPECT_EQ(r->height, 170);
    EXPECT_EQ(r->block_height, 170u);
    EXPECT_EQ(r->group_id, 20005);
    EXPECT_EQ(r->image_id, 1);
    EXPECT_EQ(r->block_length, c.block_length);
    EXPECT_EQ(r->block_length_again, c.block_length);
    // The pixels run to the end of the block, so their end offset equals the block length.
    EXPECT_EQ(r->pixel_end_offset, c.block_length);
    EXPECT_EQ(r->palette_offset, 44u);
    EXPECT_EQ(r->pixel_offset, 44u + 3u * std::uint32_t(c.colours));
    EXPECT_EQ(r->colour_count, c.colours);
    EXPECT_EQ(r->block_constant, 24u);
    // The OR is zero only if the three reserved fields are all zero.
    EXPECT_EQ(r->reserved_dword0 | r->reserved_dword1 | r->reserved_dword2, 0u);
    EXPECT_TRUE(r->lengths_fit());
    EXPECT_EQ(r->pixel_data_length(), c.pixels);
    EXPECT_EQ(r->entry_size(), 18u + c.block_length);
}

// The largest entry that fits is 62 + (0xFFFFFFFF - 62) = 0xFFFFFFFF bytes; one pixel byte more is
// refused. 0x55555555 colours take 0xFFFFFFFF bytes, which fit in 32 bits alone but not with the
// record added. The low 32 bits of 1 << 40 and 1 << 33 are zero, so a count cut to 32 bits before
// the check would pass as empty.
INSTANTIATE_TEST_SUITE_P(
    Lengths, MakeImageRecord,
    ::testing::Values(NewRecordCase{0, 0, true, 44}, NewRecordCase{3, 2048, true, 44 + 9 + 2048},
                      NewRecordCase{256, 512, true, 44 + 768 + 512},
                      // 18 + block length must still count in 32 bits
                      NewRecordCase{0, 0xFFFFFFFFull - 62, true, 0xFFFFFFFFu - 18},
                      NewRecordCase{0, 0xFFFFFFFFull - 61, false, 0},
                      NewRecordCase{0x55555555ull, 0, false, 0},
                      NewRecordCase{1ull << 40, 0, false, 0},
                      NewRecordCase{0, 1ull << 33, false, 0}));

struct FitCase {
    std::string name;
    std::uint32_t colour_count;
    std::uint32_t pixel_offset;
    std::uint32_t block_length;
    bool fits;
    // Zero when the lengths do not fit, so a caller never gets a wrapped difference.
    std::uint32_t pixel_data_length;
};

// Two colours put the pixels at 44 + 3 * 2 = 50, and a block of 60 leaves 10 bytes for them. An
// offset of 52 would leave a gap after the palette and is refused, just as one that is too small.
TEST(ImageRecordLengths, FitOnlyWhenPaletteAndPixelsFollowTheRecord) {
    const std::vector<FitCase> cases = {
        {"plain", 2, 50, 60, true, 10},
        {"no pixel data", 2, 50, 50, true, 0},
        {"block shorter than its pixel offset", 2, 50, 49, false, 0},
        {"pixel offset not after the palette", 2, 52, 60, false, 0},
        {"pixel offset inside the block header", 0, 40, 60, false, 0},
        // 44 + 3 * 0x55555556 wraps to 46 in 32 bits: must not pass as a fit
        {"colour count whose palette wraps", 0x55555556u, 46, 100, false, 0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRecord r;
        r.colour_count = c.colour_count;
        r.pixel_offset = c.pixel_offset;
        r.block_length = c.block_length;
        EXPECT_EQ(r.lengths_fit(), c.fits);
        // For the block of 49 with pixels at 50, plain 32-bit subtraction would give 0xFFFFFFFF;
        // the expected answer is 0.
        EXPECT_EQ(r.pixel_data_length(), c.pixel_data_length);
    }
}

// A ship library has no fixed group: it is created without one, and the group id comes from the
// caller when a group is added. Callers must therefore handle the empty optional.
TEST(CreatedGroupId, OneGroupForAllKindsButShip) {
    EXPECT_EQ(created_group_id(LibraryKind::Hull), std::optional<std::uint16_t>(26000));
    EXPECT_EQ(created_group_id(LibraryKind::Map), std::optional<std::uint16_t>(14800));
    EXPECT_EQ(created_group_id(LibraryKind::Mission), std::optional<std::uint16_t>(15210));
    EXPECT_EQ(created_group_id(LibraryKind::Ship), std::nullopt);
}

}  // namespace
}  // namespace morvex
