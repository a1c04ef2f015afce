// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/text_lines.h"

#include <gtest/gtest.h>

namespace sigilmark {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold no
    // spaces or punctuation.
    const char* name;
    std::string text;
    Lines lines;
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, StripsLineEndsAndKeepsTheRest) {
    EXPECT_EQ(split_text_lines(GetParam().text), GetParam().lines);
}

// Only a line feed ends a line, and just the one carriage return right before it goes with it:
// "a\r\r\n" gives "a\r". A line feed at the very end opens no further empty line, so "a\nb\n" and
// "a\nb" both give two lines.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLines,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"Crlf", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"Lf", "a\nb\n", {"a", "b"}},
                      SplitCase{"LoneCrIsNoLineEnd", "a\rb\r", {"a\rb\r"}},
                      SplitCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c\rd"}},
                      SplitCase{"NoEndOnLastLine", "a\nb", {"a", "b"}},
                      SplitCase{"EmptyLinesKept", "\n\r\n\nx\n", {"", "", "", "x"}},
                      SplitCase{"CrCrLfKeepsOneCrInTheLine", "a\r\r\nb\r\r\n", {"a\r", "b\r"}},
                      SplitCase{"BlanksAndBytesKept", " a ,\t\xE9 \n", {" a ,\t\xE9 "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JoinLines, EndsEveryLineWithCrLf) {
    EXPECT_EQ(join_crlf_lines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    // No lines give an empty text, not a lone CR LF.
    EXPECT_EQ(join_crlf_lines({}), "");
}

TEST(JoinLines, RoundTripsTheLinesOfAnyText) {
    const std::string text = "x\ny\r\nz";
    // Compares lines, not texts, because joining normalizes the ends: "x\ny\r\nz" comes back as
    // "x\r\ny\r\nz\r\n".
    EXPECT_EQ(split_text_lines(join_crlf_lines(split_text_lines(text))), split_text_lines(text));
}

// A CR LF text comes back byte for byte, whatever lone carriage returns it holds: no line is
// added, lost or cut in two.
TEST(JoinLines, GivesBackACrLfTextUnchanged) {
    // Each text must end in CR LF, since joining puts one after the last line too.
    for (const std::string text :
         {"a\r\r\nb\r\r\n", "a\rb,1,2,3,4\r\nc\r\n", "\r\n\r\r\n", "\r\r\r\n"}) {
        EXPECT_EQ(join_crlf_lines(split_text_lines(text)), text);
    }
}

}  // namespace
}  // namespace sigilmark
