// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "library/base/byte_order.h"
#include "library/container/container.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// Appends images to library files on disk, then reads the files back both as raw bytes and through
// read_entries. A file here is a 34-byte header, a 24-byte group record and, from byte 58, the
// entries, each a 62-byte record followed by 3 bytes per colour and the pixel bytes. An append has
// to raise the counts in both header and group, and a failed one must leave the file unchanged.
// The images come from this helper, which builds the same 32 x 32 picture of 2048 bytes for the
// same arguments, so a test can call it again to get the expected value.
NewImage hull_image(std::uint16_t image_id, std::size_t colours) {
    NewImage image;
    image.image_format = kFormatTwoByte;
    image.width = 32;
    image.height = 32;
    image.group_id = kHullGroupId;
    image.image_id = image_id;
    image.palette = testing::test_palette(colours, std::uint8_t(image_id));
    image.pixels = testing::test_pixels(2048, std::uint8_t(image_id));
    return image;
}

class AppendToNewHull : public ::testing::TestWithParam<std::size_t> {};

// The file must be created first, as append_image doesn't create a missing one. The parameter is
// the number of colours.
TEST_P(AppendToNewHull, BooksTheEntryInHeaderAndGroup) {
    const std::size_t n = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Hull, path).ok());
    const Status s = append_image(path, hull_image(4700, n));
    ASSERT_TRUE(s.ok()) << s.error();

    const Bytes file = testing::read_bytes(path);
    // With 16 colours: 58 + 62 + 48 + 2048 = 2216 bytes. The assertion also makes sure that the
    // casts below have enough bytes to read.
    ASSERT_EQ(file.size(), 58 + 62 + 3 * n + 2048);
    const FileHeader h = FileHeader::parse(*reinterpret_cast<const HeaderBytes*>(file.data()));
    EXPECT_EQ(h.image_count, 1);
    // The data length covers the record, palette and pixels of the entry but not the header or
    // group: 62 + 2048 = 2110, plus 3 per colour.
    EXPECT_EQ(h.image_data_length, 2110 + 3 * n);
    EXPECT_EQ(h.colour_count, n);
    EXPECT_EQ(h.group_count, 1);
    // The length of the one group record, from byte 34 to byte 58.
    EXPECT_EQ(h.group_block_length, 24u);
    EXPECT_EQ(h.kind_code, 1u);
    const GroupRecord g =
        GroupRecord::parse(*reinterpret_cast<const GroupRecordBytes*>(file.data() + 34));
    EXPECT_EQ(g.group_id, 26000);
    EXPECT_EQ(g.image_count, 1);
    EXPECT_EQ(g.data_length, 2110 + 3 * n);
    EXPECT_EQ(g.colour_count, n);
    EXPECT_EQ(g.data_offset, 0u);

    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    ASSERT_EQ(contents->entries.size(), 1u);
    const ImageEntry& e = contents->entries[0];
    const NewImage want = hull_image(4700, n);
    EXPECT_EQ(e.palette, want.palette);
    EXPECT_EQ(e.pixels, want.pixels);
    // Compares the whole record with one built from the same values, so a wrong field that has no
    // check of its own still fails here.
    EXPECT_EQ(e.record, *make_image_record(kFormatTwoByte, 32, 32, 26000, 4700, n, 2048));
}

// Includes an image without colours and a full palette of 256, which takes 768 bytes.
INSTANTIATE_TEST_SUITE_P(PaletteSizes, AppendToNewHull, ::testing::Values(0, 1, 16, 256));

TEST(AppendImage, SecondEntryFollowsTheFirstAndCountsAdd) {
    ScratchFolder folder;
    const std::string path = folder.file("MAP.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Map, path).ok());
    NewImage a = hull_image(100, 4);
    // Turns the 32 x 32 image into a MAP image. The sides, group id and pixel count have to change
    // together: 16 * 16 * 2 = 512 bytes.
    a.width = a.height = 16;
    a.group_id = kMapGroupId;
    a.pixels.resize(512);
    NewImage b = a;
    b.image_id = 101;
    // Nine colours instead of four make the entries differ in length, 586 and 601 bytes, so the
    // total of 1187 can't come from counting one entry twice.
    b.palette = testing::test_palette(9);
    ASSERT_TRUE(append_image(path, a).ok());
    ASSERT_TRUE(append_image(path, b).ok());

    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    ASSERT_EQ(contents->entries.size(), 2u);
    EXPECT_EQ(contents->entries[0].record.image_id, 100);
    EXPECT_EQ(contents->entries[1].record.image_id, 101);
    EXPECT_EQ(contents->header.image_count, 2);
    EXPECT_EQ(contents->header.image_data_length, (62 + 12 + 512) + (62 + 27 + 512u));
    EXPECT_EQ(contents->header.colour_count, 13u);
    EXPECT_EQ(contents->header.group_block_length, 0u);  // a MAP library keeps its 0
    EXPECT_EQ(contents->groups[0].image_count, 2);
    EXPECT_EQ(contents->groups[0].data_length, contents->header.image_data_length);
}

// Sets the reserved fields to values whose bytes all differ, so a field that was cleared, swapped
// or rebuilt from defaults would show. The offsets are into the header, or into the group record
// at byte 34.
TEST(AppendImage, CarriesTheReservedFields) {
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    Bytes file = testing::one_group_library(1, 26000, {testing::test_entry(26000, 1, 2, 2048)});
    write_u16(&file[8], 0xBEEF);            // reserved word
    write_u32(&file[26], 0x01020304);       // reserved dword
    write_u32(&file[34 + 12], 0x0A0B0C0D);  // group reserved dwords
    write_u32(&file[34 + 16], 0x11121314);
    testing::write_bytes(path, file);
    ASSERT_TRUE(append_image(path, hull_image(2, 1)).ok());
    const Bytes after = testing::read_bytes(path);
    EXPECT_EQ(read_u16(&after[8]), 0xBEEF);
    EXPECT_EQ(read_u32(&after[26]), 0x01020304u);
    EXPECT_EQ(read_u32(&after[34 + 12]), 0x0A0B0C0Du);
    EXPECT_EQ(read_u32(&after[34 + 16]), 0x11121314u);
    // The old entry is untouched.
    EXPECT_TRUE(std::equal(file.begin() + 58, file.end(), after.begin() + 58));
}

// Refusals: the file stays byte for byte as it was.
struct RefusalCase {
    // Also used as the test name, so it may hold only letters, digits and underscores.
    std::string name;
    Bytes file;
    NewImage image;
};

// googletest finds this function by its name and prints the case with it, which keeps the file's
// bytes out of failure messages.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the bytes by value and returns the changed copy, so the same base file can serve many
// cases.
Bytes with_u16(Bytes b, std::size_t at, std::uint16_t v) {
    write_u16(&b[at], v);
    return b;
}

Bytes with_u32(Bytes b, std::size_t at, std::uint32_t v) {
    write_u32(&b[at], v);
    return b;
}

std::vector<RefusalCase> refusal_cases() {
    const Bytes hull = testing::one_group_library(1, 26000, {});
    Bytes ship(hull.begin(), hull.begin() + 34);
    // Byte 10 holds the group count. Setting it to 0 makes it agree with the file, which ends
    // after the header.
    ship = with_u16(ship, 10, 0);
    Bytes no_signature = hull;
    no_signature[3] = 0;
    Bytes two_groups = with_u16(hull, 10, 2);
    // Adds the second record that the count of 2 promises, so the file is refused for having two
    // groups and not for being short.
    testing::append(two_groups, GroupRecord{}.serialize());
    // 40 bytes are the header and only 6 of the 24 bytes of the group record.
    Bytes short_group(hull.begin(), hull.begin() + 40);
    // The full counters are set in the group record alone, so checking just the header's totals
    // would miss them. The group length has room for 2000 more bytes, but the image adds 62 + 6 +
    // 2048 = 2116. The image count is a 16-bit field already at its maximum.
    return {
        {"no_group_record", ship, hull_image(1, 2)},
        {"image_count_full", with_u16(hull, 34 + 2, 0xFFFF), hull_image(1, 2)},
        {"group_length_would_overflow", with_u32(hull, 34 + 4, 0xFFFFFFFFu - 2000),
         hull_image(1, 2)},
        {"colour_count_would_overflow", with_u32(hull, 34 + 8, 0xFFFFFFFFu), hull_image(1, 2)},
        {"not_a_library", no_signature, hull_image(1, 2)},
        {"more_than_one_group", two_groups, hull_image(1, 2)},
        {"group_record_cut_short", short_group, hull_image(1, 2)},
        {"header_cut_short", Bytes(hull.begin(), hull.begin() + 20), hull_image(1, 2)},
    };
}

class AppendRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The error must contain the path, and the bytes are compared after the call to show that nothing
// was written before the refusal.
TEST_P(AppendRefusal, LeavesTheFileUnchangedAndSaysWhy) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    testing::write_bytes(path, c.file);
    const Status s = append_image(path, c.image);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error().find(path), std::string::npos) << s.error();
    EXPECT_EQ(testing::read_bytes(path), c.file);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendRefusal, ::testing::ValuesIn(refusal_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(AppendImageFailure, AMissingFileIsReported) {
    ScratchFolder folder;
    const std::string path = folder.file("none.dat");
    const Status s = append_image(path, hull_image(1, 1));
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error().find(path), std::string::npos);
    // A failed append must not leave a new file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AppendImageFailure, AWriteCutShortLeavesTheFileAsItWas) {
    if (!testing::kChildFileSizeLimit) {
        GTEST_SKIP() << "no file size limit for a child process here";
    }
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    const Bytes before =
        testing::one_group_library(1, 26000, {testing::test_entry(26000, 5, 3, 2048)});
    testing::write_bytes(path, before);
    // Writes past 1000 more bytes fail: the 2048 pixel bytes do not fit.
    const int code = testing::run_in_child({.max_file_size = before.size() + 1000}, [&] {
        // The child reports through its exit code: 1 if the append succeeded, 0 if it failed as
        // expected. The new entry needs 62 + 9 + 2048 = 2119 bytes, more than the 1000 allowed,
        // and the parent then compares the file.
        return append_image(path, hull_image(6, 3)).ok() ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testing::read_bytes(path), before);
}

}  // namespace
}  // namespace morvex
