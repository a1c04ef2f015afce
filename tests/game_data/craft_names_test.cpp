// SPDX-License-Identifier: GPL-3.0-or-later
// Craft names from the text of strings.txt, as a table of texts and the names they give.
#include "game_data/craft_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "game_data/game_executable.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::ScratchFolder;

// Three crafts named after the marker, the rest past the end of the file.
constexpr const char* kThreeCrafts = "title\r\n!KSPECXW!:Alpha\r\nBeta\r\nGamma\r\n";

// One row: text goes through craft_names_from_text, and the name of one craft, counted from 1, is
// compared. The row's description also becomes the test's name.
struct NameCase {
    const char* row;
    std::string text;
    int craft;
    std::string name;
};

class CraftNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CraftNames, FromText) {
    const NameCase& c = GetParam();
    const std::vector<std::string> names = craft_names_from_text(c.text);
    // The list has its full length even for an empty text, so a caller may index by any craft
    // number without looking at the size.
    ASSERT_EQ(int(names.size()), kCraftCount);
    EXPECT_EQ(names.at(std::size_t(c.craft - 1)), c.name);
}

// The first line holding the marker names craft 1 and each later line the next craft. A line loses
// everything up to and including its first colon, so "!KSPECXW!:Wing:Mk II" gives "Wing:Mk II".
// When nothing is left, as with "7:" in second place, the craft gets its numbered name, here
// "*craft_2".
INSTANTIATE_TEST_SUITE_P(
    Texts, CraftNames,
    ::testing::Values(
        NameCase{"marker line names craft 1", kThreeCrafts, 1, "Alpha"},
        NameCase{"next line names craft 2", kThreeCrafts, 2, "Beta"},
        NameCase{"last line of the block", kThreeCrafts, 3, "Gamma"},
        NameCase{"short block: craft past the end", kThreeCrafts, 4, "*craft_4"},
        NameCase{"short block: the last craft", kThreeCrafts, 218, "*craft_218"},
        NameCase{"lines before the marker are skipped", "0:zero\r\n1:one\r\n!KSPECXW!:first\r\n", 1,
                 "first"},
        NameCase{"marker anywhere in the line", "x\r\nabc!KSPECXW!def:Named\r\n", 1, "Named"},
        NameCase{"two colons keep the second", "!KSPECXW!:Wing:Mk II\r\n", 1, "Wing:Mk II"},
        NameCase{"line ending in its colon", "!KSPECXW!\r\n7:\r\n", 2, "*craft_2"},
        NameCase{"marker line ending in its colon", "!KSPECXW!:\r\nB\r\n", 1, "*craft_1"},
        NameCase{"line without colon is whole", "!KSPECXW!:A\r\nPlain name\r\n", 2, "Plain name"},
        NameCase{"marker line without colon is whole", "!KSPECXW!\r\n", 1, "!KSPECXW!"},
        NameCase{"empty line in the block", "!KSPECXW!:A\r\n\r\nC\r\n", 2, "*craft_2"},
        NameCase{"blank after the colon is kept", "!KSPECXW!: Spaced\r\n", 1, " Spaced"},
        NameCase{"a second marker line is an ordinary craft", "!KSPECXW!:One\r\n!KSPECXW!:Two\r\n",
                 2, "Two"},
        NameCase{"LF line ends", "!KSPECXW!:A\nB\nC", 3, "C"},
        NameCase{"last line without a line end", "!KSPECXW!:A\r\nB", 2, "B"},
        NameCase{"no marker: the last line is craft 1", "a:first\r\nb:last\r\n", 1, "last"},
        NameCase{"no marker: nothing after the last line", "a:first\r\nb:last\r\n", 2, "*craft_2"},
        NameCase{"empty file", "", 1, "*craft_1"},
        NameCase{"empty file, last craft", "", 218, "*craft_218"}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "short block: the last
        // craft" becomes "short_block__the_last_craft". Rows that differ only in punctuation would
        // therefore clash. The cast is needed because isalnum is undefined for negative char
        // values.
        for (const char* c = info.param.row; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST(CraftNamesBlock, FullBlockNamesEveryCraft) {
    std::string text = "header\r\n!KSPECXW!:Craft 1\r\n";
    // The marker line already names craft 1, so the numbered lines start at 2. They run to 220,
    // two past the last craft, to show that surplus lines do not lengthen the list.
    for (int craft = 2; craft <= 220; ++craft) {
        text += std::to_string(craft) + ":Craft " + std::to_string(craft) + "\r\n";
    }
    const std::vector<std::string> names = craft_names_from_text(text);
    ASSERT_EQ(int(names.size()), 218);
    for (int craft = 1; craft <= 218; ++craft) {
        EXPECT_EQ(names[std::size_t(craft - 1)], "Craft " + std::to_string(craft));
    }
}

// read_craft_names returns a plain list with no error to check; a missing file looks the same as
// an empty text.
TEST(CraftNamesFile, MissingFileGivesNumberedNames) {
    ScratchFolder dir;
    const std::vector<std::string> names = read_craft_names(dir.file("strings.txt"));
    ASSERT_EQ(int(names.size()), 218);
    for (int craft = 1; craft <= 218; ++craft) {
        EXPECT_EQ(names[std::size_t(craft - 1)], "*craft_" + std::to_string(craft));
    }
}

TEST(CraftNamesFile, FileIsReadAsStored) {
    ScratchFolder dir;
    const std::string path = dir.file("strings.txt");
    // The byte 0xE9 must come back as that single byte, not turned into UTF-8. The escape ends at
    // the hyphen because that is no hexadecimal digit.
    const std::string text = "intro\r\n!KSPECXW!:A-Wing\r\n2:B\xe9-Wing\r\n";
    testing::write_bytes(path, testing::Bytes(text.begin(), text.end()));
    const std::vector<std::string> names = read_craft_names(path);
    EXPECT_EQ(names[0], std::string("A-Wing"));
    EXPECT_EQ(names[1], std::string("B\xe9-Wing"));
    EXPECT_EQ(names[2], std::string("*craft_3"));
}

}  // namespace
}  // namespace morvex
