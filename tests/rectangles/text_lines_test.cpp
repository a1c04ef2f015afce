#include "rectangles/text_lines.h"

#include <gtest/gtest.h>

namespace sigilmark {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string text;
    Lines lines;
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, StripsLineEndsAndKeepsTheRest) {
    EXPECT_EQ(split_text_lines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLines,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"Crlf", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"Lf", "a\nb\n", {"a", "b"}}, SplitCase{"Cr", "a\rb\r", {"a", "b"}},
                      SplitCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      SplitCase{"NoEndOnLastLine", "a\nb", {"a", "b"}},
                      SplitCase{"EmptyLinesKept", "\n\r\n\nx\n", {"", "", "", "x"}},
                      SplitCase{"CrCrLfIsTwoEnds", "a\r\r\nb", {"a", "", "b"}},
                      SplitCase{"BlanksAndBytesKept", " a ,\t\xE9 \n", {" a ,\t\xE9 "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JoinLines, EndsEveryLineWithCrLf) {
    EXPECT_EQ(join_crlf_lines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(join_crlf_lines({}), "");
}

TEST(JoinLines, RoundTripsTheLinesOfAnyText) {
    const std::string text = "x\ny\r\nz";
    EXPECT_EQ(split_text_lines(join_crlf_lines(split_text_lines(text))), split_text_lines(text));
}

}  // namespace
}  // namespace sigilmark
