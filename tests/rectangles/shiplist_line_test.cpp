// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/shiplist_line.h"

#include <gtest/gtest.h>

#include <string>

namespace sigilmark {
namespace {

// Checks the four rectangle numbers at the end of a ship list line, both reading and writing.
// tail_start finds where they begin by counting commas from the end, rectangle_tail cuts that part
// out, read_icon_rect parses it, and line_with_rect puts a newly written tail in its place.
// Counting from the end lets a ship's name contain commas. The tables also fix how an empty last
// field, carriage returns and lines with too few commas are treated.
struct WrittenCase {
    std::int32_t value;
    std::string written;
};

class WrittenNumber : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenNumber, IsPaddedWithBlanksToThreeCharacters) {
    EXPECT_EQ(written_number(GetParam().value), GetParam().written);
}

// Three characters is a minimum, not a limit: 1000 keeps all four digits. The minus sign counts,
// so -5 gets one blank and -42 none.
INSTANTIATE_TEST_SUITE_P(Numbers, WrittenNumber,
                         ::testing::Values(WrittenCase{5, "5  "}, WrittenCase{42, "42 "},
                                           WrittenCase{123, "123"}, WrittenCase{1000, "1000"},
                                           WrittenCase{-5, "-5 "}, WrittenCase{-42, "-42"},
                                           WrittenCase{0, "0  "},
                                           WrittenCase{-2147483647 - 1, "-2147483648"}));

TEST(WrittenTail, JoinsTheFourNumbersWithCommasAndNoBlanks) {
    EXPECT_EQ(written_tail(IconRect{5, 42, 123, 1000}), "5  ,42 ,123,1000");
}

struct ReadCase {
    const char* name;
    std::string line;
    IconRect rect;
};

class ReadRect : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRect, ReadsTheLastFourFields) {
    const morvex::Result<IconRect> read = read_icon_rect(GetParam().line);
    // Has to stop the test here, since the next line reads the rectangle out of the result.
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, GetParam().rect);
}

// Blanks are dropped even between digits, so " 1 2 " reads as 12 and "- 6" as -6. A comma with
// just blanks or carriage returns after it ends an empty last field, which is skipped; the four
// fields before it are then read.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadRect,
    ::testing::Values(
        ReadCase{"MoreThanFourCommas", "X-Wing, T-65 ,xwing,3,10,20,30,40", {10, 20, 30, 40}},
        ReadCase{"ExactlyThreeCommasIsReadWhole", "1,2,3,4", {1, 2, 3, 4}},
        ReadCase{"WrittenPadding", "ship,5  ,42 ,123,1000", {5, 42, 123, 1000}},
        ReadCase{"BlanksInsideAFieldAreIgnored", "ship, 1 2 ,3,  4,5 6", {12, 3, 4, 56}},
        ReadCase{"Negatives", "ship,-5 ,- 6,7,+8", {-5, -6, 7, 8}},
        ReadCase{"ThirtyTwoBitLimits",
                 "a,2147483647,-2147483648,0,0",
                 {2147483647, -2147483647 - 1, 0, 0}},
        ReadCase{"FourCommasDropsTheFirstField", "1,2,3,4,5", {2, 3, 4, 5}},
        // The game reads the four fields before an empty last field.
        ReadCase{"EmptyLastField", "ship,cat,1,2,3,4,", {1, 2, 3, 4}},
        ReadCase{"BlanksAfterTheLastComma", "ship,1,2,3,4,   ", {1, 2, 3, 4}},
        ReadCase{"CrLeftOfACrCrLfEnd", "ship,1,2,3,4\r", {1, 2, 3, 4}},
        ReadCase{"EmptyLastFieldThenCr", "ship,1,2,3,4, \r\r", {1, 2, 3, 4}},
        ReadCase{"LoneCrInsideTheName", "sh\rip,x,1,2,3,4", {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string line;
    std::string message;
};

class RefusedRect : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusedRect, NamesTheTextThatIsNoWholeNumber) {
    const morvex::Result<IconRect> read = read_icon_rect(GetParam().line);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), GetParam().message);
}

// The message quotes the field as parsed, after its blanks are gone, so "4 x" is shown as '4x'.
// Numbers outside 32 bits get the same message as words. A missing field counts as empty: "1,2,3"
// fails on its fourth. Two commas at the end also fail, because one empty field is skipped and the
// next is taken as the fourth number.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedRect,
    ::testing::Values(
        BadCase{"Word", "ship,1,2,abc,4", "'abc' is not a whole number."},
        BadCase{"BlanksRemovedInMessage", "ship,1,2,3,4 x", "'4x' is not a whole number."},
        BadCase{"Decimal", "ship,1.5,2,3,4", "'1.5' is not a whole number."},
        BadCase{"EmptyField", "ship,1,,3,4", "'' is not a whole number."},
        BadCase{"SignAlone", "ship,-,2,3,4", "'-' is not a whole number."},
        BadCase{"TooLarge", "ship,2147483648,2,3,4", "'2147483648' is not a whole number."},
        BadCase{"TooSmall", "ship,-2147483649,2,3,4", "'-2147483649' is not a whole number."},
        BadCase{"TwoCommasLacksTheFourthNumber", "1,2,3", "'' is not a whole number."},
        BadCase{"NoCommaAtAll", "Imperial ships", "'Imperialships' is not a whole number."},
        BadCase{"EmptyLine", "", "'' is not a whole number."},
        BadCase{"TabIsNoBlank", "ship,1,2,3,\t4", "'\t4' is not a whole number."},
        BadCase{"OnlyOneEmptyLastFieldIsSkipped", "ship,1,2,3,4,,", "'' is not a whole number."},
        BadCase{"EmptyLastFieldOfTooFewFields", "1,2,3,", "'' is not a whole number."},
        BadCase{"CrInsideTheLastField", "ship,1,2,3,4\r5", "'4\r5' is not a whole number."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectangleTail, IsLimitedTo255Characters) {
    // The fourth field runs past the limit: only its first part is read.
    const std::string line = "ship,1,2,3,4" + std::string(300, ' ') + "5";
    // "1,2,3,4" takes 7 characters and 248 blanks fill the rest, so the 5 is cut off. Without the
    // limit the blanks would drop out and the field would read as 45.
    EXPECT_EQ(rectangle_tail(line).size(), kMaxTailLength);
    const morvex::Result<IconRect> read = read_icon_rect(line);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, (IconRect{1, 2, 3, 4}));
}

// With no fourth comma from the end, the tail starts at the beginning of the line, under the same
// limit.
TEST(RectangleTail, OfALineWithFewerCommasIsItsFirst255Characters) {
    const std::string line = "1,2,3" + std::string(300, 'x');
    EXPECT_EQ(rectangle_tail(line), std::string_view(line).substr(0, 255));
}

// The result is the position just after the comma. In "a,b,1,2,3,4" the fourth from the end is at
// 3, which gives 4. In ",,,,," the last comma is set aside for the empty field, and the fourth of
// the others is at 0, which gives 1. With ",,,," three are left, too few for a start.
TEST(RectangleTail, StartsAfterTheFourthCommaFromTheEnd) {
    EXPECT_EQ(tail_start("a,b,1,2,3,4"), 4u);
    EXPECT_EQ(tail_start(",1,2,3,4"), 1u);
    EXPECT_EQ(tail_start("1,2,3,4"), std::nullopt);
    EXPECT_EQ(tail_start(",,,,,"), 1u);
    EXPECT_EQ(tail_start("a,b,1,2,3,4, \r"), 4u);
    EXPECT_EQ(tail_start(",,,,"), std::nullopt) << "the last comma ends an empty last field";
}

struct ApplyCase {
    const char* name;
    std::string line;
    IconRect rect;
    std::string applied;
};

class ApplyRect : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyRect, ReplacesWhatFollowsTheFourthCommaFromTheEnd) {
    EXPECT_EQ(line_with_rect(GetParam().line, GetParam().rect), GetParam().applied);
}

// Without a fourth comma the whole line is replaced, text included. An empty last field survives
// with its comma and line ending, while the blank before that comma belongs to the fourth number
// and is replaced. The 255-character limit applies to reading alone: all 300 blanks of the long
// tail are gone after writing.
INSTANTIATE_TEST_SUITE_P(
    Lines, ApplyRect,
    ::testing::Values(
        ApplyCase{"PrefixKeptByteForByte",
                  "  X-Wing , T-65,\tx ,,9,9,9,9",
                  {5, 42, 123, 1000},
                  "  X-Wing , T-65,\tx ,,5  ,42 ,123,1000"},
        ApplyCase{"ThreeCommasBecomesTheTailAlone", "1,2,3,4", {7, 8, 9, 10}, "7  ,8  ,9  ,10 "},
        ApplyCase{"FewerCommasBecomesTheTailAlone", "no numbers", {1, 2, 3, 4}, "1  ,2  ,3  ,4  "},
        ApplyCase{
            "DrawnTowardsTheUpperLeft", "ship,0,0,0,0", {20, 20, 10, 12}, "ship,20 ,20 ,10 ,12 "},
        ApplyCase{"NegativeAndBeyondTheSheet",
                  "ship,0,0,0,0",
                  {-5, -12, 4000, 99},
                  "ship,-5 ,-12,4000,99 "},
        ApplyCase{"EmptyLastFieldKept", "ship,1,2,3,4,", {5, 6, 7, 8}, "ship,5  ,6  ,7  ,8  ,"},
        ApplyCase{"LineEndingKeptByteForByte",
                  "ship,1,2,3,4 , \r\r",
                  {5, 6, 7, 8},
                  "ship,5  ,6  ,7  ,8  , \r\r"},
        ApplyCase{"CrOfACrCrLfEndKept", "ship,1,2,3,4\r", {5, 6, 7, 8}, "ship,5  ,6  ,7  ,8  \r"},
        ApplyCase{"LoneCrInsideKept", "a\rb,1,2,3,4", {5, 6, 7, 8}, "a\rb,5  ,6  ,7  ,8  "},
        ApplyCase{"LongTailReplacedWhole",
                  "ship,1,2,3,4" + std::string(300, ' '),
                  {1, 2, 3, 4},
                  "ship,1  ,2  ,3  ,4  "}),
    [](const auto& info) { return std::string(info.param.name); });

// The line keeps "a,b," and gets "-7 ,0  ,1234,56 " after it. Reading that back works because the
// padding blanks are ignored.
TEST(ApplyRect, WrittenLineReadsBackTheSameNumbers) {
    const IconRect rect{-7, 0, 1234, 56};
    const morvex::Result<IconRect> read = read_icon_rect(line_with_rect("a,b,c,d,e,f", rect));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, rect);
}

}  // namespace
}  // namespace sigilmark
