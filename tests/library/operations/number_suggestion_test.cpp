// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers suggested for several pictures imported at once: HULL, MAP and SHIP from one
// start in the kind's steps, BATTLE/MISSION each kind of picture on its own; in every kind the
// numbers in use are skipped, and a picture past the top of the range gets none.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "library/kinds/library_kinds.h"
#include "library/kinds/mission_picture_kinds.h"
#include "library/operations/number_suggestion.h"

namespace morvex {
namespace {

using Numbers = std::vector<std::optional<int>>;
constexpr std::nullopt_t kNone = std::nullopt;

std::set<int> every_ship_group() {
    std::set<int> used;
    const NumberRange& numbers = describe(LibraryKind::Ship).numbers;
    for (int id = numbers.first; id <= numbers.last; ++id) {
        used.insert(id);
    }
    return used;
}

struct SteppedCase {
    std::string name;
    LibraryKind kind;
    int start;  // the number spin's value
    std::set<int> used;
    std::size_t count;
    Numbers expected;
};

void PrintTo(const SteppedCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<SteppedCase> stepped_cases() {
    const NumberRange& hull = describe(LibraryKind::Hull).numbers;
    const NumberRange& map = describe(LibraryKind::Map).numbers;
    const NumberRange& ship = describe(LibraryKind::Ship).numbers;
    return {
        // After Refresh of an empty library the spin shows the kind's first suggestion.
        {"HullEmptyLibrary", LibraryKind::Hull, hull.suggested(0), {}, 3, {4700, 4800, 4900}},
        {"MapEmptyLibrary", LibraryKind::Map, map.suggested(0), {}, 2, {17500, 17600}},
        {"ShipEmptyLibrary", LibraryKind::Ship, ship.suggested(0), {}, 2, {20001, 20002}},
        {"NoPictures", LibraryKind::Hull, 4700, {4700}, 0, {}},
        // A start between two steps is raised to the next; numbers in use are passed over and
        // the gaps between them filled.
        {"HullRaisedOntoTheStepPastGaps",
         LibraryKind::Hull,
         4650,
         {4700, 4900},
         3,
         {4800, 5000, 5100}},
        {"MapStartBelowTheRange", LibraryKind::Map, -30, {0, 100}, 2, {200, 300}},
        {"ShipNextFreeGroups", LibraryKind::Ship, 20002, {20001, 20003}, 3, {20002, 20004, 20005}},
        {"ShipStartBelowTheRange", LibraryKind::Ship, 5, {20001}, 1, {20002}},
        // The top of the range: what does not fit gets nothing, also when a number below is
        // free.
        {"HullTopOfTheRange", LibraryKind::Hull, 65400, {}, 3, {65400, 65500, kNone}},
        {"HullTopHeldAlready", LibraryKind::Hull, 65300, {65400, 65500}, 2, {65300, kNone}},
        {"ShipTopOfTheRange", LibraryKind::Ship, 20253, {20254}, 2, {20253, kNone}},
        {"ShipFullRange", LibraryKind::Ship, 20001, every_ship_group(), 2, {kNone, kNone}},
    };
}

class SteppedSuggestion : public ::testing::TestWithParam<SteppedCase> {};

TEST_P(SteppedSuggestion, CountsOnPastTheNumbersInUse) {
    const SteppedCase& c = GetParam();
    EXPECT_EQ(suggest_numbers(describe(c.kind).numbers, c.start, c.used, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteppedSuggestion, ::testing::ValuesIn(stepped_cases()),
                         [](const auto& info) { return info.param.name; });

constexpr PictureSize kBattle{510, 260};
constexpr PictureSize kMission{260, 260};
constexpr PictureSize kSmall{100, 75};

struct MissionCase {
    std::string name;
    std::vector<int> listed_ids;  // the image ids a Refresh met (the largest numbers)
    std::set<int> used_ids;
    std::vector<PictureSize> sizes;
    Numbers expected;
};

void PrintTo(const MissionCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<MissionCase> mission_cases() {
    return {
        {"EmptyLibrary", {}, {}, {kBattle, kMission, kMission, kSmall}, {0, 0, 1, 0}},
        // Battle 1 (image id 2001) and mission 0 (image id 1): each kind counts on from its own
        // largest number.
        {"EachKindCountsOnItsOwn",
         {1, 2001},
         {1, 2001},
         {kBattle, kMission, kMission, kSmall},
         {2, 1, 2, 0}},
        // A picture of none of the three sizes gets nothing; the others still count on.
        {"OtherSizeGetsNothing", {1}, {1}, {kMission, {32, 32}, kMission}, {1, kNone, 2}},
        // Numbers in use above the suggestion are passed over.
        {"NumbersInUseArePassedOver",
         {1},
         {1, 2, 3, 1000},
         {kMission, kMission, kSmall},
         {3, 4, 1}},
        // Mission 998 (image id 999) and battle 99 (image id 2099) are the tops of their kinds:
        // no number is left for either, while small mission pictures still have theirs.
        {"TopOfTheRange",
         {999, 2099},
         {999, 2099},
         {kMission, kBattle, kSmall, kBattle},
         {kNone, kNone, 0, kNone}},
        {"TopOfTheRangeAfterOneMore", {1998}, {1998}, {kSmall, kSmall}, {999, kNone}},
    };
}

class MissionSuggestion : public ::testing::TestWithParam<MissionCase> {};

TEST_P(MissionSuggestion, CountsEachKindPastTheNumbersInUse) {
    const MissionCase& c = GetParam();
    mission_pictures::LargestNumbers largest;
    for (int id : c.listed_ids) {
        largest.note(id);
    }
    EXPECT_EQ(suggest_mission_numbers(largest, c.used_ids, c.sizes), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissionSuggestion, ::testing::ValuesIn(mission_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
