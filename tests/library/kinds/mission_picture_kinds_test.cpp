// SPDX-License-Identifier: GPL-3.0-or-later
// The three kinds of picture of a BATTLE/MISSION library: which property tells them apart for
// each operation, and the numbers each kind takes.
#include "library/kinds/mission_picture_kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using mission_pictures::PictureKind;

// Stands for an empty optional when kinds are compared as plain ints, so it has to differ from the
// value of every enumerator.
constexpr int kNone = -1;
constexpr int kBattle = int(PictureKind::Battle);
constexpr int kMission = int(PictureKind::Mission);
constexpr int kSmall = int(PictureKind::SmallMission);

// Flattens the optional to an int, so one table column can hold either a kind or "no kind" and a
// failed check prints a readable number.
int asInt(std::optional<PictureKind> kind) {
    return kind ? int(*kind) : kNone;
}

// `number` is the image id less the first id of its kind: id 1999 is small mission 999 because
// that kind starts at 1000.
struct ByIdCase {
    int id;
    int kind;
    int number;
};

class KindByImageId : public testing::TestWithParam<ByIdCase> {};

TEST_P(KindByImageId, ListsTheKindAndNumber) {
    const ByIdCase& c = GetParam();
    EXPECT_EQ(int(mission_pictures::kind_by_id(c.id)), c.kind);
    EXPECT_EQ(mission_pictures::listed_number(c.id), c.number);
}

// Ids 1000 to 1999 are small missions and 2000 to 2099 battles; both ends of each range are here.
// Any other id falls to Mission, which counts from 1, so 2100 lists as 2099 and id 0 as -1, a
// number that is shown but lies below the first one taken.
INSTANTIATE_TEST_SUITE_P(Ids, KindByImageId,
                         testing::Values(ByIdCase{0, kMission, -1}, ByIdCase{1, kMission, 0},
                                         ByIdCase{999, kMission, 998}, ByIdCase{1000, kSmall, 0},
                                         ByIdCase{1999, kSmall, 999}, ByIdCase{2000, kBattle, 0},
                                         ByIdCase{2099, kBattle, 99},
                                         ByIdCase{2100, kMission, 2099},
                                         ByIdCase{65535, kMission, 65534}));

struct BySizeCase {
    int width;
    int height;
    int byWidth;
    int bySize;
};

class KindBySize : public testing::TestWithParam<BySizeCase> {};

// The width lookup never sees the height, so 510 x 510 is a battle by width but no kind by size.
// The two answers agree only when the height fits too.
TEST_P(KindBySize, WidthAloneOrTheWholeSize) {
    const BySizeCase& c = GetParam();
    EXPECT_EQ(asInt(mission_pictures::kind_by_width(c.width)), c.byWidth);
    EXPECT_EQ(asInt(mission_pictures::kind_by_size(c.width, c.height)), c.bySize);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, KindBySize,
    testing::Values(BySizeCase{510, 260, kBattle, kBattle},
                    BySizeCase{260, 260, kMission, kMission}, BySizeCase{100, 75, kSmall, kSmall},
                    BySizeCase{510, 510, kBattle, kNone}, BySizeCase{260, 261, kMission, kNone},
                    BySizeCase{100, 100, kSmall, kNone}, BySizeCase{180, 180, kNone, kNone},
                    BySizeCase{0, 0, kNone, kNone}));

// The letter's case matters: "M" is a mission, "m" a small mission, and a lower-case "battle" is
// nothing. "Mx" shows that the rest of the text is not read, and the empty text must give no kind,
// as it has no first letter.
TEST(KindByTypeLetter, TheFirstLetterDecides) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"BATTLE", kBattle}, {"MISSION", kMission}, {"mission", kSmall},
        {"Mx", kMission},    {"battle", kNone},     {"", kNone}};
    for (const auto& [type, kind] : cases) {
        EXPECT_EQ(asInt(mission_pictures::kind_by_type_letter(type)), kind) << type;
    }
}

// `imageId` is filled in for refused numbers too: it is the id the number would land on.
struct NumberCase {
    int kind;
    int number;
    bool taken;
    int imageId;
};

class PictureNumbers : public testing::TestWithParam<NumberCase> {};

// Every number taken is listed back as the same kind and number.
TEST_P(PictureNumbers, StayInsideTheKindsIds) {
    const NumberCase& c = GetParam();
    const PictureKind k = PictureKind(c.kind);
    EXPECT_EQ(mission_pictures::accepts_number(k, c.number), c.taken);
    EXPECT_EQ(c.number + mission_pictures::info(k).id_base, c.imageId);
    // The way back holds only for taken numbers. Mission 999 would become id 1000, which lists as
    // small mission 0, and that is why it is refused.
    if (c.taken) {
        EXPECT_EQ(mission_pictures::kind_by_id(c.imageId), k);
        EXPECT_EQ(mission_pictures::listed_number(c.imageId), c.number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, PictureNumbers,
    testing::Values(NumberCase{kBattle, 0, true, 2000}, NumberCase{kBattle, 99, true, 2099},
                    NumberCase{kBattle, 100, false, 2100}, NumberCase{kBattle, -1, false, 1999},
                    NumberCase{kMission, 0, true, 1}, NumberCase{kMission, 998, true, 999},
                    NumberCase{kMission, 999, false, 1000}, NumberCase{kSmall, 0, true, 1000},
                    NumberCase{kSmall, 999, true, 1999}, NumberCase{kSmall, 1000, false, 2000}));

struct LargestCase {
    std::vector<int> ids;
    std::array<int, 3> largest;  // battle, mission, small mission
    std::array<int, 3> suggested;
};

class LargestNumbers : public testing::TestWithParam<LargestCase> {};

// Each case needs a fresh object, because note() keeps the largest number met so far for each
// kind.
TEST_P(LargestNumbers, AndTheirSuggestions) {
    const LargestCase& c = GetParam();
    mission_pictures::LargestNumbers numbers;
    for (int id : c.ids) {
        numbers.note(id);
    }
    // The same order as the columns of `largest` and `suggested`; the loop pairs them by index.
    const PictureKind kinds[] = {PictureKind::Battle, PictureKind::Mission,
                                 PictureKind::SmallMission};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(numbers.number(kinds[i]), c.largest[i]) << i;
        EXPECT_EQ(numbers.suggested(kinds[i]), c.suggested[i]) << i;
    }
}

// With nothing noted, the largest number is 0 less the kind's first id, hence -2000, -1 and -1000,
// and the suggestion is 0. Otherwise it is the largest plus one, until the kind is full: battle 99
// suggests 99 again. The last case is out of order: 2003 before 2001 still gives 3.
INSTANTIATE_TEST_SUITE_P(
    Refreshes, LargestNumbers,
    testing::Values(LargestCase{{}, {-2000, -1, -1000}, {0, 0, 0}},
                    LargestCase{{1, 2, 3, 4, 5}, {-2000, 4, -1000}, {0, 5, 0}},
                    LargestCase{{2099, 999, 1999}, {99, 998, 999}, {99, 998, 999}},
                    // ids owned by no kind count for none
                    LargestCase{{0, 2100, 5000}, {-2000, -1, -1000}, {0, 0, 0}},
                    LargestCase{{2003, 1010, 2001, 7, 1002}, {3, 6, 10}, {4, 7, 11}}));

}  // namespace
