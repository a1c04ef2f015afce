// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "library/base/byte_order.h"
#include "library/container/container.h"
#include "tests/library/container_fixture.h"
#include "tests/library/ship_group_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;
namespace fs = std::filesystem;

using testing::add;
using testing::Picture;
using testing::picture;

// Adds picture groups to ship libraries and compares the resulting file with sizes, records and
// bytes worked out by hand. Successful runs start from create_empty_library, go through add and
// are read back with read_entries or as raw bytes; the second path handed to add receives a copy
// of the library as it was before that call. The failing runs start from bytes built by
// ship_with_one_group, damaged in one place, and run add in a child process so that a file size
// limit can apply. After a failure the library must still hold its old bytes.
TEST(AddShipGroup, TwoGroupsOnANewShipLibrary) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    const std::string tmp = folder.file("SHIP.tmp");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path).ok());
    const Picture first = picture(5, 700, 1);
    const Picture second = picture(200, 1234, 9);
    Status s = add(path, tmp, 20001, first);
    ASSERT_TRUE(s.ok()) << s.error();
    s = add(path, tmp, 20007, second);
    ASSERT_TRUE(s.ok()) << s.error();

    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok()) << contents.error();
    const FileHeader& h = contents->header;
    // An entry is a 62-byte image record, three bytes for each palette colour, then the pixel
    // bytes: 62 + 3 * 5 + 700 = 777 here, and 62 + 3 * 200 + 1234 = 1896 for the second.
    const std::uint32_t first_size = 62 + 15 + 700;
    const std::uint32_t second_size = 62 + 600 + 1234;
    EXPECT_EQ(h.group_count, 2);
    // Two group records of 24 bytes.
    EXPECT_EQ(h.group_block_length, 48u);
    EXPECT_EQ(h.image_count, 2);
    EXPECT_EQ(h.image_data_length, first_size + second_size);
    // The header counts colours over the whole library: 5 + 200.
    EXPECT_EQ(h.colour_count, 205u);
    EXPECT_EQ(h.kind_code, 3u);
    EXPECT_EQ(h.reserved_word, 1);

    ASSERT_EQ(contents->groups.size(), 2u);
    const GroupRecord& g1 = contents->groups[0];
    const GroupRecord& g2 = contents->groups[1];
    EXPECT_EQ(g1.group_id, 20001);
    EXPECT_EQ(g1.image_count, 1);
    EXPECT_EQ(g1.data_length, first_size);
    EXPECT_EQ(g1.colour_count, 5u);
    // Group data offsets count from the first entry, not from the start of the file, so the first
    // group is at 0 and the second at 777.
    EXPECT_EQ(g1.data_offset, 0u);
    EXPECT_EQ(g2.group_id, 20007);
    EXPECT_EQ(g2.data_length, second_size);
    EXPECT_EQ(g2.data_offset, g1.data_length);

    ASSERT_EQ(contents->entries.size(), 2u);
    const std::vector<const Picture*> pictures = {&first, &second};
    const std::vector<std::uint16_t> groups = {20001, 20007};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ImageEntry& e = contents->entries[i];
        // Comparing whole records also covers the fields not named here. The picture is 180 by 180
        // and has image id 1 within its group.
        EXPECT_EQ(e.record,
                  *make_image_record(kFormatRowRun, 180, 180, groups[i], 1,
                                     pictures[i]->palette.size(), pictures[i]->pixels.size()));
        EXPECT_EQ(e.palette, pictures[i]->palette);
        EXPECT_EQ(e.pixels, pictures[i]->pixels);
    }
    const Bytes file = testing::read_bytes(path);
    // Header, two group records and two entries: 34 + 48 + 777 + 1896 = 2755 bytes, with nothing
    // between or after them.
    EXPECT_EQ(file.size(), 34 + 48 + first_size + second_size);
    // The entries follow the two group records.
    EXPECT_EQ(read_u16(&file[34 + 48 + 10]), 20001);
}

TEST(AddShipGroup, TheCopyHoldsTheLibraryAsItWasBefore) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    const std::string tmp = folder.file("SHIP.tmp");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path).ok());
    ASSERT_TRUE(add(path, tmp, 20001, picture(3, 50, 1)).ok());
    const Bytes before = testing::read_bytes(path);
    // The leftover copy has other contents and another length than the library, so a copy that was
    // kept or only partly overwritten would show in the comparison below.
    testing::write_bytes(tmp, Bytes(10, 1));
    fs::permissions(tmp, fs::perms::owner_read);  // an older read-only copy
    ASSERT_TRUE(add(path, tmp, 20002, picture(3, 50, 2)).ok());
    EXPECT_EQ(testing::read_bytes(tmp), before);
    // The read-only mode of the older copy must not pass to the new one.
    EXPECT_NE(fs::status(tmp).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"SHIP.DAT", "SHIP.tmp"}));
}

// Fields that adding a group has no reason to change must come through as they were, even with
// values a new library does not have: the reserved word is 1 after creation and 0x7777 here.
TEST(AddShipGroup, CarriesOldRecordsAndReservedFieldsUnchanged) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path).ok());
    ASSERT_TRUE(add(path, folder.file("t"), 20001, picture(2, 40, 3)).ok());
    Bytes file = testing::read_bytes(path);
    write_u16(&file[8], 0x7777);
    write_u32(&file[26], 0xCAFEF00D);
    write_u32(&file[34 + 12], 0x12345678);  // group reserved dword
    // With one group the first entry starts at 34 + 24 = 58, and this dword lies 42 bytes into its
    // image record.
    write_u32(&file[58 + 42], 0x0BADBEEF);  // image record reserved dword
    testing::write_bytes(path, file);
    ASSERT_TRUE(add(path, folder.file("t"), 20002, picture(2, 40, 4)).ok());
    const Bytes after = testing::read_bytes(path);
    EXPECT_EQ(read_u16(&after[8]), 0x7777);
    EXPECT_EQ(read_u32(&after[26]), 0xCAFEF00Du);
    // The old group record, then the new one, then the old entry byte for byte.
    EXPECT_TRUE(std::equal(file.begin() + 34, file.begin() + 58, after.begin() + 34));
    // The second group record pushes the old entry 24 bytes further, from 58 to 82.
    EXPECT_TRUE(std::equal(file.begin() + 58, file.end(), after.begin() + 82));
}

TEST(AddShipGroup, WorksOnAReadOnlyLibraryAndKeepsItsMode) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path).ok());
    // Group read is set as well, so a result that merely lacks owner write would not pass the
    // exact mode check below.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    const Status s = add(path, folder.file("SHIP.tmp"), 20001, picture(1, 10, 1));
    ASSERT_TRUE(s.ok()) << s.error();
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    EXPECT_EQ(contents->entries.size(), 1u);
#ifdef _WIN32
    // Windows keeps one read-only attribute, not a mode.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
#else
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read);
#endif
}

// Failures: the library keeps every byte and no stray file is left beside it.
struct ShipFailureCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    std::string name;
    Bytes library;
    std::string tmp_name;         // relative to the scratch folder
    std::uint64_t max_file_size;  // 0: no limit
    // Palette size of the picture to add; the cases below leave it out and get 1.
    std::size_t colours = 1;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ShipFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the library from its records without calling add, so the failure cases do not depend on
// the code under test to make their input.
Bytes ship_with_one_group() {
    FileHeader h;
    h.kind_code = 3;
    h.group_count = 1;
    h.image_count = 1;
    h.group_block_length = 24;
    const testing::TestEntry e = testing::test_entry(20001, 1, 4, 300, kFormatRowRun);
    GroupRecord g;
    g.group_id = 20001;
    g.image_count = 1;
    // Covers the image record too: 62 + 3 * 4 + 300 = 374, which makes the file 34 + 24 + 374 =
    // 432 bytes.
    g.data_length = std::uint32_t(e.record.entry_size());
    g.colour_count = 4;
    h.image_data_length = g.data_length;
    h.colour_count = 4;
    Bytes b;
    testing::append(b, h.serialize());
    testing::append(b, g.serialize());
    testing::append_entry(b, e);
    return b;
}

// Takes the bytes by value, so the caller's library stays unchanged and can serve for the next
// case.
Bytes with_u16(Bytes b, std::size_t at, std::uint16_t v) {
    write_u16(&b[at], v);
    return b;
}

Bytes with_u32(Bytes b, std::size_t at, std::uint32_t v) {
    write_u32(&b[at], v);
    return b;
}

// The size limit of 432 + 100 bytes has room for the copy but not for the new library of 921. The
// offsets 10, 12, 14 and 18 are the header's counts and lengths, set so that one more group no
// longer fits: 0xFFFFFF00 leaves room for 255 more bytes, while the new entry takes 62 + 3 + 400 =
// 465.
std::vector<ShipFailureCase> ship_failure_cases() {
    const Bytes ship = ship_with_one_group();
    Bytes truncated = ship;
    // The last entry now claims ten bytes more than the file holds.
    truncated.erase(truncated.end() - 10, truncated.end());
    Bytes no_signature = ship;
    no_signature[1] = 0;
    return {
        {"file_too_large_for_the_disk", ship, "SHIP.tmp", ship.size() + 100},
        {"copy_folder_missing", ship, "missing/SHIP.tmp", 0},
        {"group_count_full", with_u16(ship, 10, 0xFFFF), "SHIP.tmp", 0},
        {"image_count_full", with_u16(ship, 12, 0xFFFF), "SHIP.tmp", 0},
        {"image_data_length_would_overflow", with_u32(ship, 14, 0xFFFFFF00u), "SHIP.tmp", 0},
        {"colour_count_would_overflow", with_u32(ship, 18, 0xFFFFFFFFu), "SHIP.tmp", 0},
        {"damaged_entry", truncated, "SHIP.tmp", 0},
        {"not_a_library", no_signature, "SHIP.tmp", 0},
        {"header_cut_short", Bytes(ship.begin(), ship.begin() + 30), "SHIP.tmp", 0},
    };
}

class AddShipGroupFailure : public ::testing::TestWithParam<ShipFailureCase> {};

TEST_P(AddShipGroupFailure, LeavesTheLibraryByteIdentical) {
    const ShipFailureCase& c = GetParam();
    if (c.max_file_size != 0 && !testing::kChildFileSizeLimit) {
        GTEST_SKIP() << "no file size limit for a child process here";
    }
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    testing::write_bytes(path, c.library);
    const std::string tmp = folder.file(c.tmp_name);
    const Picture p = picture(c.colours, 400, 5);

    // The child can tell its result only through the exit code, so the two ways to go wrong get
    // codes of their own.
    const int code = testing::run_in_child({.max_file_size = c.max_file_size}, [&] {
        const Status s = add(path, tmp, 20002, p);
        if (s.ok()) {
            return 1;
        }
        // Either path will do, because a case such as the missing copy folder fails on the copy
        // and not on the library.
        return s.error().find(path) != std::string::npos || s.error().find(tmp) != std::string::npos
                   ? 0
                   : 2;
    });
    EXPECT_EQ(code, 0) << "1: reported success, 2: message names no file";
    EXPECT_EQ(testing::read_bytes(path), c.library);
    // The copy may or may not exist, depending on how far the call came; a file of another name
    // may not.
    for (const std::string& name : folder.names()) {
        EXPECT_TRUE(name == "SHIP.DAT" || name == "SHIP.tmp") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AddShipGroupFailure, ::testing::ValuesIn(ship_failure_cases()),
                         [](const auto& info) { return info.param.name; });

// No copy may appear either when there is nothing to copy from.
TEST(AddShipGroupFailureMissing, AMissingLibraryIsReported) {
    ScratchFolder folder;
    EXPECT_FALSE(
        add(folder.file("none.dat"), folder.file("SHIP.tmp"), 20001, picture(1, 1, 1)).ok());
    EXPECT_TRUE(folder.names().empty());
}

}  // namespace
}  // namespace morvex
