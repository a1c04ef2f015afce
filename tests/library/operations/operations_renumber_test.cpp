// SPDX-License-Identifier: GPL-3.0-or-later
// Renumbering an entry with its kind's rules: what a caption edit in a library window writes
// and what morvex-cli renumber does.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "library/operations/renumber_entry.h"
#include "tests/cli/picture_files.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::PictureEntry;
using testing::ScratchFolder;

// Runs renumber_entry on a scratch library for one entry at a time and compares the outcome, the
// file's bytes and the number read back with a table of expected results. Each table row becomes
// its own test: the library is written from the row's entries, renumbered once, and then either
// compared byte for byte with its earlier state or read again. The rule on the numbers alone,
// renumber_refusal, is checked beside it and must agree with the state. A last test needs no file
// and compares the wording of the refusals.
struct RenumberCase {
    std::string name;
    LibraryKind kind;
    std::vector<PictureEntry> entries;
    int ordinal;
    int old_id;
    int new_id;
    RenumberState expected;
    // Ordinal of the entry that already has the new number, counted from 1. Rows that leave it out
    // expect 0, and the test compares it in those rows too, so a stray holder on a change or a
    // refusal fails.
    int holder = 0;  // NumberUsed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RenumberCase. Without it a failing case is printed as raw bytes.
void PrintTo(const RenumberCase& c, std::ostream* os) {
    *os << c.name;
}

// The stored number of entry ordinal: the group id for SHIP, the image id otherwise.
int stored_number(LibraryKind kind, const LibraryContents& contents, int ordinal) {
    // Ordinals count from 1, so ordinal 2 reads entries[1]. There is no range check: the caller
    // gets here only after a change, and the row with ordinal 3 of two entries ends before that.
    const ImageRecord& r = contents.entries[std::size_t(ordinal - 1)].record;
    return kind == LibraryKind::Ship ? r.group_id : r.image_id;
}

// The last two values are the group id and the image id. Both hulls share group 26000, so only the
// image id tells them apart.
const std::vector<PictureEntry> kHulls = {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}};
const std::vector<PictureEntry> kMaps = {{16, 16, 14800, 100}, {16, 16, 14800, 200}};
// The other way round for ships: both have image id 1, and the group id is the number that gets
// changed.
const std::vector<PictureEntry> kShips = {{180, 180, 20001, 1}, {180, 180, 20002, 1}};
// A battle picture (image id 2003), a mission picture (8) and a small mission picture (1004).
const std::vector<PictureEntry> kMissions = {
    {510, 260, 15210, 2003}, {260, 260, 15210, 8}, {100, 75, 15210, 1004}};

class RenumberEntry : public ::testing::TestWithParam<RenumberCase> {};

TEST_P(RenumberEntry, WritesOnlyWhatTheKindsRulesTake) {
    const RenumberCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    testing::write_library(c.kind, path, c.entries);
    const Bytes before = testing::read_bytes(path);

    const Result<RenumberResult> result =
        renumber_entry(c.kind, path, c.ordinal, c.old_id, c.new_id);
    // A refusal, a used number and an entry that does not match are states of a successful result,
    // not errors, so this must hold in each row.
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->state, c.expected);
    EXPECT_EQ(result->holder, c.holder);
    // This rule sees only the kind and the two numbers, not the library. Moving hull 4800 to 4700
    // therefore gives no refusal text, although the library answers NumberUsed because entry 1 has
    // 4700.
    EXPECT_EQ(renumber_refusal(c.kind, c.old_id, c.new_id).has_value(),
              c.expected == RenumberState::Refused);
    // Whatever stops the change must leave the file exactly as it was, so the comparison covers
    // the whole file and not just the entry.
    if (c.expected != RenumberState::Changed) {
        EXPECT_EQ(testing::read_bytes(path), before);
        return;
    }
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    EXPECT_EQ(stored_number(c.kind, *contents, c.ordinal), c.new_id);
}

// Rows sit at the edges of each rule. Hull 65600 is a multiple of 100 but too high, while 4801 is
// in range but off the step. Ship 20254 is taken and 20255 is not. An entry may be given its own
// number again: 4800 to 4800 is Changed, not NumberUsed. Names become test names, so they must be
// unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RenumberEntry,
    ::testing::Values(RenumberCase{"HullMultipleOf100", LibraryKind::Hull, kHulls, 2, 4800, 65500,
                                   RenumberState::Changed},
                      RenumberCase{"HullNoMultiple", LibraryKind::Hull, kHulls, 2, 4800, 4801,
                                   RenumberState::Refused},
                      RenumberCase{"HullPastTheTop", LibraryKind::Hull, kHulls, 2, 4800, 65600,
                                   RenumberState::Refused},
                      RenumberCase{"HullUsed", LibraryKind::Hull, kHulls, 2, 4800, 4700,
                                   RenumberState::NumberUsed, 1},
                      RenumberCase{"HullOwnNumber", LibraryKind::Hull, kHulls, 2, 4800, 4800,
                                   RenumberState::Changed},
                      RenumberCase{"HullOtherOldNumber", LibraryKind::Hull, kHulls, 2, 4700, 5000,
                                   RenumberState::NothingMatched},
                      RenumberCase{"HullPastTheLastEntry", LibraryKind::Hull, kHulls, 3, 4700, 5000,
                                   RenumberState::NothingMatched},
                      RenumberCase{"MapMultipleOf100", LibraryKind::Map, kMaps, 1, 100, 0,
                                   RenumberState::Changed},
                      RenumberCase{"MapNoMultiple", LibraryKind::Map, kMaps, 1, 100, 150,
                                   RenumberState::Refused},
                      RenumberCase{"ShipFirstSlot", LibraryKind::Ship, kShips, 2, 20002, 20254,
                                   RenumberState::Changed},
                      RenumberCase{"ShipBelowTheSlots", LibraryKind::Ship, kShips, 2, 20002, 20000,
                                   RenumberState::Refused},
                      RenumberCase{"ShipPastTheSlots", LibraryKind::Ship, kShips, 2, 20002, 20255,
                                   RenumberState::Refused},
                      RenumberCase{"ShipUsed", LibraryKind::Ship, kShips, 2, 20002, 20001,
                                   RenumberState::NumberUsed, 1},
                      // Each picture kind of BATTLE/MISSION stays inside its own image ids.
                      RenumberCase{"BattleTop", LibraryKind::Mission, kMissions, 1, 2003, 2099,
                                   RenumberState::Changed},
                      RenumberCase{"BattleIntoSmallMission", LibraryKind::Mission, kMissions, 1,
                                   2003, 1999, RenumberState::Refused},
                      RenumberCase{"BattlePastItsIds", LibraryKind::Mission, kMissions, 1, 2003,
                                   2100, RenumberState::Refused},
                      RenumberCase{"MissionTop", LibraryKind::Mission, kMissions, 2, 8, 999,
                                   RenumberState::Changed},
                      RenumberCase{"MissionIntoSmallMission", LibraryKind::Mission, kMissions, 2, 8,
                                   1000, RenumberState::Refused},
                      RenumberCase{"MissionZero", LibraryKind::Mission, kMissions, 2, 8, 0,
                                   RenumberState::Refused},
                      RenumberCase{"SmallMissionBottom", LibraryKind::Mission, kMissions, 3, 1004,
                                   1000, RenumberState::Changed},
                      RenumberCase{"SmallMissionIntoMission", LibraryKind::Mission, kMissions, 3,
                                   1004, 999, RenumberState::Refused}),
    [](const auto& info) { return info.param.name; });

struct RefusalCase {
    LibraryKind kind;
    int old_id;
    int new_id;
    std::string text;
};

TEST(RenumberRefusal, SaysWhichNumbersTheEntryTakes) {
    // For Mission the old number picks the range. 1999 would suit a small mission picture, but an
    // entry that is now 2003 is a battle picture and gets the battle range in its text.
    const RefusalCase cases[] = {
        {LibraryKind::Hull, 4700, 4750,
         "4750 is no hull image id: it must be 0 to 65500 in steps of 100"},
        {LibraryKind::Map, 100, 65600,
         "65600 is no map image id: it must be 0 to 65500 in steps of 100"},
        {LibraryKind::Ship, 20001, 30000, "30000 is no ship group id: it must be 20001 to 20254"},
        {LibraryKind::Mission, 2003, 1999,
         "1999 is no image id of a battle picture: it must be 2000 to 2099"},
        {LibraryKind::Mission, 8, 1000,
         "1000 is no image id of a mission picture: it must be 1 to 999"},
        {LibraryKind::Mission, 1004, 2000,
         "2000 is no image id of a small mission picture: it must be 1000 to 1999"},
    };
    for (const RefusalCase& c : cases) {
        // Comparing with a filled optional makes a missing refusal fail as well as a different
        // wording.
        EXPECT_EQ(renumber_refusal(c.kind, c.old_id, c.new_id), std::optional<std::string>(c.text));
    }
}

}  // namespace
}  // namespace morvex
