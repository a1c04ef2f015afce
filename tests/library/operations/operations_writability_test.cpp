// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a library may be changed: one rule for the library windows and morvex-cli.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "library/container/container.h"
#include "library/operations/library_writability.h"
#include "tests/cli/picture_files.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

struct WritabilityCase {
    std::string name;
    LibraryKind made;         // the kind the library is made as
    std::uint32_t kind_code;  // then written into its header
    LibraryKind asked;        // the kind it is checked as
    Writability expected;
};

void PrintTo(const WritabilityCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckWritable : public ::testing::TestWithParam<WritabilityCase> {};

TEST_P(CheckWritable, FollowsTheKindCode) {
    const WritabilityCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    ASSERT_TRUE(create_empty_library(c.made, path).ok());
    testing::set_kind_code(path, c.kind_code);
    const WritabilityCheck check = check_writable(c.asked, path);
    EXPECT_EQ(check.state, c.expected);
    EXPECT_EQ(check.writable(), c.expected == Writability::Writable);
    EXPECT_EQ(check.kind_code, c.kind_code);
    // The rule on the header alone agrees.
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    EXPECT_EQ(is_writable(c.asked, contents->header), check.writable());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CheckWritable,
    ::testing::Values(
        WritabilityCase{"Hull", LibraryKind::Hull, 1, LibraryKind::Hull, Writability::Writable},
        WritabilityCase{"Map", LibraryKind::Map, 2, LibraryKind::Map, Writability::Writable},
        WritabilityCase{"Ship", LibraryKind::Ship, 3, LibraryKind::Ship, Writability::Writable},
        WritabilityCase{"Mission", LibraryKind::Mission, 4, LibraryKind::Mission,
                        Writability::Writable},
        // The game's own files: a HULL library by its first group id, kind code 0.
        WritabilityCase{"HullOfTheGame", LibraryKind::Hull, 0, LibraryKind::Hull,
                        Writability::ReadOnly},
        WritabilityCase{"MapOfTheGame", LibraryKind::Map, 0, LibraryKind::Map,
                        Writability::ReadOnly},
        // BATTLE/MISSION is told by its kind code alone.
        WritabilityCase{"MissionWithoutCode", LibraryKind::Mission, 0, LibraryKind::Mission,
                        Writability::OtherKind},
        WritabilityCase{"MapAsHull", LibraryKind::Map, 2, LibraryKind::Hull,
                        Writability::OtherKind}),
    [](const auto& info) { return info.param.name; });

// Without the signature a file is no library at all, whatever its kind code: it cannot be read
// as one, and says why.
TEST(CheckWritable, AFileWithoutTheSignatureIsNoLibrary) {
    ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Hull, path).ok());
    Bytes bytes = testing::read_bytes(path);
    bytes[0] ^= 0xFF;
    testing::write_bytes(path, bytes);
    const WritabilityCheck check = check_writable(LibraryKind::Hull, path);
    EXPECT_EQ(check.state, Writability::Unreadable);
    EXPECT_FALSE(check.writable());
    EXPECT_EQ(check.error, no_library_message(path));
}

TEST(CheckWritable, AFileThatCannotBeReadSaysWhy) {
    ScratchFolder folder;
    const std::string missing = folder.file("NONE.DAT");
    const WritabilityCheck check = check_writable(LibraryKind::Hull, missing);
    EXPECT_EQ(check.state, Writability::Unreadable);
    EXPECT_NE(check.error, "");

    const std::string short_file = folder.file("SHORT.DAT");
    testing::write_bytes(short_file, Bytes(10, 0));
    EXPECT_EQ(check_writable(LibraryKind::Hull, short_file).state, Writability::Unreadable);
}

}  // namespace
}  // namespace morvex
