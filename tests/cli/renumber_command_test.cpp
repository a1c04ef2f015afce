// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli renumber takes the numbers the kind's library window takes over an entry's
// caption, and refuses the others with the file unchanged.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "picture_files.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::CliRun;
using testing::PictureEntry;
using testing::ScratchFolder;

// Checks which new numbers the renumber command accepts for each kind of library, and the exact
// message for those it refuses. Each case writes a fresh library with write_library, runs the
// command on one entry and then compares the output and the file's bytes with those from before.
// An empty expected error means that the change must go through; otherwise the file must stay as
// it was.
struct RuleCase {
    std::string name;
    LibraryKind kind;
    std::vector<PictureEntry> entries;
    std::vector<std::string> args;  // ORDINAL OLD NEW
    std::string err;                // empty: renumbered
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// The order matters, as the cases address entries by their position from 1: 4800 is entry 2.
const std::vector<PictureEntry> kHulls = {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}};
// Only the group id 20001 reaches the file, since write_library passes no image id for ships.
const std::vector<PictureEntry> kShips = {{180, 180, 20001, 1}};
// One picture from each id range of a mission library: 2003 is a battle picture, 8 a mission
// picture and 1004 a small mission picture.
const std::vector<PictureEntry> kMissions = {
    {510, 260, 15210, 2003}, {260, 260, 15210, 8}, {100, 75, 15210, 1004}};

class CliRenumberRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CliRenumberRules, RefusesWhatTheWindowRefuses) {
    const RuleCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    testing::write_library(c.kind, path, c.entries);
    const Bytes before = testing::read_bytes(path);
    std::vector<std::string> args = {"renumber", std::string(kind_name(c.kind)), path};
    // Ordinal, old number and new number go last, after the kind and the file.
    args.insert(args.end(), c.args.begin(), c.args.end());

    const CliRun run = testing::run_cli(args, folder.path());
    if (c.err.empty()) {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out,
                  "renumbered entry " + c.args[0] + ": " + c.args[1] + " -> " + c.args[2] + "\n");
        // Old and new number differ in every accepted row, so equal bytes would mean that nothing
        // was written.
        EXPECT_NE(testing::read_bytes(path), before);
        return;
    }
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    // The prefix and the ending are the same for each refusal, so the rows hold just the part
    // between them.
    EXPECT_EQ(run.err, "renumber: " + c.err + "; the file is unchanged\n");
    EXPECT_EQ(testing::read_bytes(path), before);
}

// The rows sit at the edges of the ranges. 65500 is the highest multiple of 100 that fits 16 bits;
// 65535 fits too, so it gets past the argument check and is refused by the step rule. In a mission
// library the range depends on the entry: 1000 is refused for entry 2, though it is a valid number
// for a small mission picture.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CliRenumberRules,
    ::testing::Values(
        RuleCase{"HullMultipleOf100", LibraryKind::Hull, kHulls, {"2", "4800", "65500"}, ""},
        RuleCase{"HullNoMultiple",
                 LibraryKind::Hull,
                 kHulls,
                 {"2", "4800", "4801"},
                 "4801 is no hull image id: it must be 0 to 65500 in steps of 100"},
        RuleCase{"HullPastTheTop",
                 LibraryKind::Hull,
                 kHulls,
                 {"1", "4700", "65535"},
                 "65535 is no hull image id: it must be 0 to 65500 in steps of 100"},
        RuleCase{"MapNoMultiple",
                 LibraryKind::Map,
                 {{16, 16, 14800, 100}},
                 {"1", "100", "150"},
                 "150 is no map image id: it must be 0 to 65500 in steps of 100"},
        RuleCase{"ShipLastSlot", LibraryKind::Ship, kShips, {"1", "20001", "20254"}, ""},
        RuleCase{"ShipPastTheSlots",
                 LibraryKind::Ship,
                 kShips,
                 {"1", "20001", "20255"},
                 "20255 is no ship group id: it must be 20001 to 20254"},
        RuleCase{"ShipBelowTheSlots",
                 LibraryKind::Ship,
                 kShips,
                 {"1", "20001", "5"},
                 "5 is no ship group id: it must be 20001 to 20254"},
        RuleCase{"MissionTop", LibraryKind::Mission, kMissions, {"2", "8", "999"}, ""},
        RuleCase{"MissionIntoSmallMission",
                 LibraryKind::Mission,
                 kMissions,
                 {"2", "8", "1000"},
                 "1000 is no image id of a mission picture: it must be 1 to 999"},
        RuleCase{"BattlePastItsIds",
                 LibraryKind::Mission,
                 kMissions,
                 {"1", "2003", "2100"},
                 "2100 is no image id of a battle picture: it must be 2000 to 2099"},
        RuleCase{"SmallMissionIntoMission",
                 LibraryKind::Mission,
                 kMissions,
                 {"3", "1004", "999"},
                 "999 is no image id of a small mission picture: it must be 1000 to 1999"},
        // The rules come before the check of the other entries' numbers.
        RuleCase{"HullUsed",
                 LibraryKind::Hull,
                 kHulls,
                 {"2", "4800", "4700"},
                 "4700 is already used by entry 1"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
