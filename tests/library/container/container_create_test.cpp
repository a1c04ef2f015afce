// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/container/container.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// The bytes of a new library with one group record of the given id and group block length.
Bytes created(std::uint8_t kind, std::uint8_t block_length, std::uint16_t group_id) {
    // The bytes are spelled out instead of being built with the library's own serializer, so a
    // mistake there can't hide in the expected value. Numbers are stored low byte first: 26000 is
    // 0x6590 and ends up as 90 65.
    Bytes b = {0x57,
               0x23,
               0x06,
               0x57,
               0x56,
               0x23,
               0x02,
               0x56,  // signature
               0x01,
               0x00,  // reserved word
               0x01,
               0x00,  // group count
               0x00,
               0x00,  // image count
               0x00,
               0x00,
               0x00,
               0x00,  // image data length
               0x00,
               0x00,
               0x00,
               0x00,  // colour count
               kind,
               0x00,
               0x00,
               0x00,  // kind code
               0x00,
               0x00,
               0x00,
               0x00,  // reserved dword
               block_length,
               0x00,
               0x00,
               0x00,  // group block length
               std::uint8_t(group_id & 0xFF),
               std::uint8_t(group_id >> 8)};
    // 34 header bytes and the 2-byte group id are listed above. The other 22 bytes of the 24-byte
    // group record are zero.
    b.resize(58, 0x00);
    return b;
}

// The expected bytes are the complete file, so the comparison covers its length as well.
struct CreateCase {
    LibraryKind kind;
    Bytes expected;
};

class CreateEmptyLibrary : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateEmptyLibrary, WritesTheKindsBytesExactly) {
    ScratchFolder folder;
    const std::string path = folder.file("NEW.DAT");
    ASSERT_TRUE(create_empty_library(GetParam().kind, path).ok());
    EXPECT_EQ(testing::read_bytes(path), GetParam().expected);
    // The new file must also be recognised as its own kind by the library's check.
    EXPECT_TRUE(identify_kind(GetParam().kind, path));
}

// The old file is longer than any of the new ones, so writing over its start without cutting it
// would leave a tail of EE bytes. The folder listing shows that no temporary file remains.
TEST_P(CreateEmptyLibrary, ReplacesAnExistingFileAndLeavesNoOtherFile) {
    ScratchFolder folder;
    const std::string path = folder.file("OLD.DAT");
    testing::write_bytes(path, Bytes(5000, 0xEE));
    ASSERT_TRUE(create_empty_library(GetParam().kind, path).ok());
    EXPECT_EQ(testing::read_bytes(path), GetParam().expected);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"OLD.DAT"});
}

TEST_P(CreateEmptyLibrary, ReadsBackAsAnEmptyLibraryOfTheKind) {
    ScratchFolder folder;
    const std::string path = folder.file("NEW.DAT");
    ASSERT_TRUE(create_empty_library(GetParam().kind, path).ok());
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok()) << contents.error();
    EXPECT_EQ(contents->header.kind_code, std::uint32_t(kind_code(GetParam().kind)));
    EXPECT_TRUE(contents->entries.empty());
    // An empty reason means that reading didn't stop early. Without this check, a file given up on
    // at once would also look like a library with no entries.
    EXPECT_TRUE(contents->stopped_because.empty());
    // A Ship library ends after its header and has no group; the other three kinds start with one.
    EXPECT_EQ(contents->groups.size(), GetParam().kind == LibraryKind::Ship ? 0u : 1u);
}

// Only the Hull file states a group block length, 0x18 = 24, the size of its one record; Map and
// Mission keep 0 there although they have a group too. Ship is listed in full because created()
// always adds a group record: its group count is 0 and it is 34 bytes long.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CreateEmptyLibrary,
    ::testing::Values(CreateCase{LibraryKind::Hull, created(1, 0x18, 26000)},
                      CreateCase{LibraryKind::Map, created(2, 0x00, 14800)},
                      CreateCase{LibraryKind::Mission, created(4, 0x00, 15210)},
                      CreateCase{LibraryKind::Ship,
                                 Bytes{0x57, 0x23, 0x06, 0x57, 0x56, 0x23, 0x02, 0x56, 0x01,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(kind_name(info.param.kind)); });

// A second check on the Hull bytes that doesn't go through created(), so an error in that helper
// can't pass unnoticed.
TEST(CreateEmptyLibraryHull, MatchesTheByteListOfANewHullFile) {
    // 57 23 06 57 56 23 02 56, 01 00, 01 00, 00 00, 00 00 00 00, 00 00 00 00, 01 00 00 00,
    // 00 00 00 00, 18 00 00 00, then 90 65 and 22 bytes of 00.
    Bytes expected = {0x57, 0x23, 0x06, 0x57, 0x56, 0x23, 0x02, 0x56, 0x01, 0x00, 0x01, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x90, 0x65};
    expected.resize(58, 0);
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Hull, path).ok());
    EXPECT_EQ(testing::read_bytes(path), expected);
}

// A missing parent folder is not created; the call fails and its message gives the full path.
TEST(CreateEmptyLibraryFailure, NamesTheFileWhenTheFolderIsMissing) {
    ScratchFolder folder;
    const std::string path = folder.file("missing/NEW.DAT");
    const Status s = create_empty_library(LibraryKind::Hull, path);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(path), std::string::npos) << s.error();
}

// A folder can't be replaced by a file. The call must fail and the folder must still be there
// afterwards.
TEST(CreateEmptyLibraryFailure, RefusesAFolderOfThatName) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.path() / "LIB.DAT");
    EXPECT_FALSE(create_empty_library(LibraryKind::Map, folder.file("LIB.DAT")).ok());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "LIB.DAT"));
}

TEST(CreateEmptyLibraryFailure, AFullDiskLeavesTheOldFile) {
    if (!testing::kChildFileSizeLimit) {
        GTEST_SKIP() << "no file size limit for a child process here";
    }
    ScratchFolder folder;
    const std::string path = folder.file("OLD.DAT");
    // The old content is under the 40-byte limit and differs from a new library in length and
    // value, so even a partial overwrite would be noticed.
    const Bytes old(30, 0x42);
    testing::write_bytes(path, old);
    // Writes past 40 bytes fail in the child: the new 58 bytes cannot be written.
    const int code = testing::run_in_child({.max_file_size = 40}, [&] {
        // Returns 0 when the creation fails as expected. The 34-byte header would fit within 40
        // bytes but the group record would not, so the failure can come after part of the data is
        // written.
        return create_empty_library(LibraryKind::Hull, path).ok() ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testing::read_bytes(path), old);
    // The unfinished new file must be removed as well, leaving only the old one.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"OLD.DAT"});
}

}  // namespace
}  // namespace morvex
