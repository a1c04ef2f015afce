// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "library/container/container.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;

// A header with the kind code and, when given, one group record with the first group id.
Bytes library_with(std::uint32_t kind_code, std::optional<std::uint16_t> first_group) {
    FileHeader h;
    h.kind_code = kind_code;
    // The count always matches the records that follow; the cases where it does not are made by
    // cutting the finished bytes.
    h.group_count = first_group ? 1 : 0;
    Bytes b;
    testing::append(b, h.serialize());
    if (first_group) {
        GroupRecord g;
        g.group_id = *first_group;
        testing::append(b, g.serialize());
    }
    return b;
}

// One file image and the answer expected from each kind. The answers are independent: more than
// one may be true, or none.
struct IdentifyCase {
    std::string name;
    Bytes file;
    bool hull, map, ship, mission;  // the expected answer for each kind
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the file.
void PrintTo(const IdentifyCase& c, std::ostream* os) {
    *os << c.name;
}

class IdentifyKind : public ::testing::TestWithParam<IdentifyCase> {};

// Each kind is asked about the same file, so a case also shows which kinds must refuse it.
TEST_P(IdentifyKind, AnswersForEachKind) {
    const IdentifyCase& c = GetParam();
    testing::ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    testing::write_bytes(path, c.file);
    EXPECT_EQ(identify_kind(LibraryKind::Hull, path), c.hull);
    EXPECT_EQ(identify_kind(LibraryKind::Map, path), c.map);
    EXPECT_EQ(identify_kind(LibraryKind::Ship, path), c.ship);
    EXPECT_EQ(identify_kind(LibraryKind::Mission, path), c.mission);
}

// Takes its bytes by value, so the caller's file stays as it was; the position must lie inside the
// file.
Bytes with_byte(Bytes b, std::size_t at, std::uint8_t value) {
    b[at] = value;
    return b;
}

// Shortens a file to its first bytes. The sizes used here are below the full 58 bytes (34 of
// header, 24 of group record); a larger size would add zeros instead.
Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

std::vector<IdentifyCase> identify_cases() {
    // With kind code 0 or 7 the first group id decides: 26000 is HULL, 14800 is MAP and 20001 to
    // 20999 is SHIP, with 20000 and 21000 just outside. Group 15210 alone does not make a MISSION.
    // The id fills bytes 34 and 35, so a file cut to 34 or 35 bytes lacks it and one cut to 36 has
    // it, though the rest of the group record is gone.
    return {
        {"hull_code", library_with(1, 26000), true, false, false, false},
        {"map_code", library_with(2, 14800), false, true, false, false},
        {"ship_code_no_groups", library_with(3, std::nullopt), false, false, true, false},
        {"mission_code", library_with(4, 15210), false, false, false, true},
        {"code0_group26000", library_with(0, 26000), true, false, false, false},
        {"code0_group26001", library_with(0, 26001), false, false, false, false},
        {"code0_group14800", library_with(0, 14800), false, true, false, false},
        {"code0_group20000", library_with(0, 20000), false, false, false, false},
        {"code0_group20001", library_with(0, 20001), false, false, true, false},
        {"code0_group20999", library_with(0, 20999), false, false, true, false},
        {"code0_group21000", library_with(0, 21000), false, false, false, false},
        {"code0_group15210", library_with(0, 15210), false, false, false, false},
        {"code7_group26000", library_with(7, 26000), true, false, false, false},
        // The kind code decides before the group: a MAP file holding a HULL group id is MAP
        // (and, by its group id, HULL too).
        {"map_code_group26000", library_with(2, 26000), true, true, false, false},
        {"code0_no_groups", library_with(0, std::nullopt), false, false, false, false},
        // Group count says 1 but the group id is not there.
        {"code0_group_missing", cut(library_with(0, 26000), 34), false, false, false, false},
        {"code0_group_id_half", cut(library_with(0, 26000), 35), false, false, false, false},
        {"code0_group_id_only", cut(library_with(0, 26000), 36), true, false, false, false},
        {"header_33_bytes", cut(library_with(1, 26000), 33), false, false, false, false},
        {"empty_file", Bytes{}, false, false, false, false},
        {"signature_byte_off", with_byte(library_with(1, 26000), 7, 0x57), false, false, false,
         false},
        {"signature_first_byte_off", with_byte(library_with(3, 20001), 0, 0x58), false, false,
         false, false},
    };
}

// The case names become test name suffixes, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, IdentifyKind, ::testing::ValuesIn(identify_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(IdentifyKindCreated, EachCreatedKindIsOnlyItself) {
    testing::ScratchFolder folder;
    const std::vector<LibraryKind> kinds = {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship,
                                            LibraryKind::Mission};
    for (LibraryKind made : kinds) {
        // A file per kind, named after it, so no library is created over an earlier one.
        const std::string path = folder.file(std::string(kind_name(made)) + ".dat");
        ASSERT_TRUE(create_empty_library(made, path).ok());
        for (LibraryKind asked : kinds) {
            // Asks all sixteen pairs: a new library must be recognised as its own kind and refused
            // by the other three.
            EXPECT_EQ(identify_kind(asked, path), made == asked)
                << kind_name(made) << " asked as " << kind_name(asked);
        }
    }
}

TEST(IdentifyKindMissing, AFileThatCannotBeOpenedIsOfNoKind) {
    testing::ScratchFolder folder;
    EXPECT_FALSE(identify_kind(LibraryKind::Hull, folder.file("none.dat")));
    // The folder itself exists but is no readable file, and it must be answered with false just
    // like the missing path.
    EXPECT_FALSE(identify_kind(LibraryKind::Hull, folder.path().string()));
}

}  // namespace
}  // namespace morvex
