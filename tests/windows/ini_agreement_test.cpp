// SPDX-License-Identifier: GPL-3.0-or-later
// The ini file on the real profile calls: GetPrivateProfileStringA and
// WritePrivateProfileStringA against the portable reader and writer (profile_value_in_text,
// profile_text_with_value), which stand in for them elsewhere than on Windows. Both are run on
// the same files and must agree.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "scratch_directory.h"

namespace {

// Runs the Windows profile calls and the portable ini code on the same input and compares what
// they give. The read tests put a text into a scratch folder and look up one key both ways; the
// write tests let each writer change its own copy, then read both copies back through Windows.
// Windows is the reference, so most expected values are computed during the test, not written
// down. The marker here stands for a missing key on both sides, which keeps it apart from a key
// with an empty value.
constexpr char kDefault[] = "<default>";

std::string windows_value(const std::string& path, const std::string& section,
                          const std::string& key, DWORD buffer_size = 1024) {
    // The call returns the number of characters copied without the closing zero, so the string is
    // built from that length.
    std::vector<char> buffer(buffer_size, '\0');
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), kDefault,
                                                  buffer.data(), buffer_size, path.c_str());
    return std::string(buffer.data(), length);
}

std::string portable_value(const std::string& text, const std::string& section,
                           const std::string& key) {
    // The portable reader reports a missing key as an empty optional; turning it into the marker
    // makes it comparable with windows_value.
    return platform::profile_value_in_text(text, section, key).value_or(kDefault);
}

// The text is a std::string because some cases put it together from pieces. There is no expected
// value: the Windows call supplies it.
struct ReadCase {
    const char* name;
    std::string text;
    std::string section;
    std::string key;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class IniRead : public testing::TestWithParam<ReadCase> {};

// Compares three readers: the Windows call on the file, the portable one on the text in memory,
// and read_profile_string on the file.
TEST_P(IniRead, PortableReaderAgreesWithGetPrivateProfileString) {
    const ReadCase& c = GetParam();
    windows_test::ScratchDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    folder.write("morvex.ini", c.text);
    const std::string path = folder.path() + "morvex.ini";
    const std::string expected = windows_value(path, c.section, c.key);
    // GetPrivateProfileStringA fills a buffer of 1024 characters; the text reader does not cut.
    EXPECT_EQ(portable_value(c.text, c.section, c.key).substr(0, 1023), expected);
    // No size is passed and no cut is made here, so the default size of read_profile_string must
    // cut where a buffer of 1024 does. The 1500-character case shows it: its value has 3 + 1500 +
    // 1 = 1504 characters and comes back as 1023.
    EXPECT_EQ(platform::read_profile_string(path, c.section, c.key, kDefault), expected);
}

// Ends in a backslash, so the cases using it also show that a backslash before a line end, or at
// the end of the file, is kept as part of the value.
const std::string kFolder = "D:\\Games\\XWA\\";

// The cases vary one thing at a time: line ends, letter case, blanks, quotes, repeated or missing
// keys, comments, a leading byte order mark and length. A new case needs only its input, and its
// name may hold only letters, digits and underscores, since it becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"CrLf", "[Folders]\r\nXWingAlliance=" + kFolder + "\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"LfOnly", "[Folders]\nXWingAlliance=" + kFolder + "\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"NoLastLineEnd", "[Folders]\r\nXWingAlliance=" + kFolder, "Folders",
                 "XWingAlliance"},
        ReadCase{"SectionInOtherCase", "[FOLDERS]\r\nXWingAlliance=C:\\XWA\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"KeyInOtherCase", "[Folders]\r\nxwingalliance=C:\\XWA\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"BlanksAroundKeyAndValue", "[Folders]\r\n  XWingAlliance \t=  C:\\XWA\\ \t\r\n",
                 "Folders", "XWingAlliance"},
        ReadCase{"BlanksInSectionHeader", "[ Folders ]\r\nXWingAlliance=C:\\XWA\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"IndentedSectionHeader", "  [Folders]\r\nXWingAlliance=C:\\XWA\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"DoubleQuotes", "[Folders]\r\nXWingAlliance=\"C:\\My Games\\XWA\\\"\r\n",
                 "Folders", "XWingAlliance"},
        ReadCase{"SingleQuotes", "[Folders]\r\nXWingAlliance='C:\\My Games\\XWA\\'\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"UnmatchedQuote", "[Folders]\r\nXWingAlliance=\"C:\\XWA\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"MixedQuotes", "[Folders]\r\nXWingAlliance=\"C:\\XWA\\'\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"QuotesInside", "[Folders]\r\nXWingAlliance=C:\\\"XWA\"\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"EmptyValue", "[Folders]\r\nXWingAlliance=\r\n", "Folders", "XWingAlliance"},
        ReadCase{"EqualsInValue", "[Folders]\r\nXWingAlliance=C:\\a=b\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"FirstOfTwoKeys",
                 "[Folders]\r\nXWingAlliance=C:\\First\\\r\nXWingAlliance=C:\\Second\\\r\n",
                 "Folders", "XWingAlliance"},
        ReadCase{"KeyInAnotherSectionOnly", "[Other]\r\nXWingAlliance=C:\\XWA\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"SecondSection",
                 "[Other]\r\nXWingAlliance=C:\\Wrong\\\r\n\r\n[Folders]\r\nXWingAlliance=C:\\XWA\\"
                 "\r\n",
                 "Folders", "XWingAlliance"},
        ReadCase{"SectionWithoutKey", "[Folders]\r\nOther=1\r\n", "Folders", "XWingAlliance"},
        ReadCase{"NoSection", "XWingAlliance=C:\\XWA\\\r\n", "Folders", "XWingAlliance"},
        ReadCase{"EmptyFile", "", "Folders", "XWingAlliance"},
        ReadCase{"CommentedOutKey",
                 "[Folders]\r\n;XWingAlliance=C:\\Old\\\r\nXWingAlliance=C:\\XWA\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"OnlyACommentedOutKey", "[Folders]\r\n;XWingAlliance=C:\\Old\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"BlankLinesAndComments",
                 "; Morvex\r\n\r\n[Folders]\r\n\r\n; the game\r\nXWingAlliance=C:\\XWA\\\r\n\r\n",
                 "Folders", "XWingAlliance"},
        ReadCase{"Utf8Mark", "\xEF\xBB\xBF[Folders]\r\nXWingAlliance=C:\\XWA\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"TabsAroundValue", "[Folders]\r\nXWingAlliance=\tC:\\XWA\\\t\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"ValueAtThreeCharacters", "[Folders]\r\nXWingAlliance=C:\\\r\n", "Folders",
                 "XWingAlliance"},
        ReadCase{"ValueOf1500Characters",
                 "[Folders]\r\nXWingAlliance=C:\\" + std::string(1500, 'x') + "\\\r\n", "Folders",
                 "XWingAlliance"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// What GetPrivateProfileStringA returns for a value longer than the buffer: cut to one less.
TEST(IniBuffer, ReadProfileStringCutsLikeGetPrivateProfileString) {
    windows_test::ScratchDirectory folder;
    const std::string value = "C:\\" + std::string(40, 'y') + "\\";
    folder.write("morvex.ini", "[Folders]\r\nXWingAlliance=" + value + "\r\n");
    const std::string path = folder.path() + "morvex.ini";
    // The value has 3 + 40 + 1 = 44 characters, so the sizes lie around the point where it just
    // fits: 45 holds it with its closing zero, 44 loses the last backslash, 2 leaves "C" and 1
    // leaves nothing.
    for (DWORD size : {1u, 2u, 8u, 43u, 44u, 45u, 100u}) {
        const std::string windows = windows_value(path, "Folders", "XWingAlliance", size);
        EXPECT_EQ(platform::read_profile_string(path, "Folders", "XWingAlliance", "", size),
                  windows)
            << "buffer of " << size;
        // Ties the Windows result to the known value too, so that two readers wrong in the same
        // way would not pass.
        EXPECT_EQ(windows, value.substr(0, size - 1)) << "buffer of " << size;
    }
}

TEST(IniBuffer, MissingFileGivesTheDefault) {
    windows_test::ScratchDirectory folder;
    const std::string path = folder.path() + "none.ini";
    EXPECT_EQ(windows_value(path, "Folders", "XWingAlliance"), kDefault);
    EXPECT_EQ(platform::read_profile_string(path, "Folders", "XWingAlliance", kDefault), kDefault);
    // Reading must not create the file it failed to find.
    EXPECT_FALSE(folder.exists("none.ini"));
}

// ".\morvex.ini" is the working folder's file, not one in the Windows folder.
TEST(IniBuffer, DotBackslashNameIsTheWorkingFolders) {
    windows_test::ScratchDirectory folder;
    folder.write("morvex.ini", "[Folders]\r\nXWingAlliance=C:\\Here\\\r\n");
    // Declared after `folder`, so it is destroyed first. That order matters when changing this
    // test, because Windows does not remove a folder that is a process's working folder.
    windows_test::WorkingDirectoryGuard inside(folder.path());
    EXPECT_EQ(platform::read_profile_string(std::string(platform::kMorvexIniFile), "Folders",
                                            "XWingAlliance", ""),
              "C:\\Here\\");
    ASSERT_TRUE(platform::write_profile_string(std::string(platform::kMorvexIniFile), "Folders",
                                               "XWingAlliance", "C:\\There\\")
                    .ok());
    // Read back by full path: had the write gone to a file elsewhere, this would still give
    // C:\Here\.
    EXPECT_EQ(windows_value(folder.path() + "morvex.ini", "Folders", "XWingAlliance"),
              "C:\\There\\");
}

// An absent file and an empty one both have the text "", so file_exists tells them apart. Only the
// Windows side sees the difference, as the portable writer works on the text alone.
struct WriteCase {
    const char* name;
    std::string text;  // the file before the write
    bool file_exists;  // false: there is no file before the write
    std::string section;
    std::string key;
    std::string value;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

// The (section, key) pairs that each write case reads back after writing.
const std::vector<std::pair<std::string, std::string>> kProbes = {{"Folders", "XWingAlliance"},
                                                                  {"Folders", "Other"},
                                                                  {"Other", "XWingAlliance"},
                                                                  {"Other", "Key"},
                                                                  {"Third", "Key"},
                                                                  {"folders", "xwingalliance"}};

// Every key of every section, as GetPrivateProfileStringA lists them.
std::vector<std::string> listed_names(const std::string& path, const char* section) {
    std::vector<char> buffer(8192, '\0');
    // With no key given, the call returns the names of the section's keys instead of a value, each
    // closed by a zero.
    const DWORD length = GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), path.c_str());
    std::vector<std::string> names;
    // Steps from name to name. For the keys Key and Other the length is 4 + 6 = 10: the first name
    // starts at 0, the second at 4, and the next start, 10, ends the loop. An empty list has
    // length 0 and gives no names.
    for (std::size_t start = 0; start < length;) {
        const std::string name(buffer.data() + start);
        names.push_back(name);
        start += name.size() + 1;
    }
    return names;
}

// Names come back in the order of the file, and the vectors are compared in order, so a section
// put in another place counts as a difference.
std::vector<std::string> listed_sections(const std::string& path) {
    std::vector<char> buffer(8192, '\0');
    const DWORD length = GetPrivateProfileSectionNamesA(
        buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    std::vector<std::string> names;
    for (std::size_t start = 0; start < length;) {
        const std::string name(buffer.data() + start);
        names.push_back(name);
        start += name.size() + 1;
    }
    return names;
}

class IniWrite : public testing::TestWithParam<WriteCase> {};

// The file that WritePrivateProfileStringA leaves and the text that the portable writer makes
// read back the same through GetPrivateProfileStringA: same sections, same keys, same values.
TEST_P(IniWrite, PortableWriterAgreesWithWritePrivateProfileString) {
    const WriteCase& c = GetParam();
    windows_test::ScratchDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    // Without this file the Windows call has to create it, which is what the NewFile cases are
    // for.
    if (c.file_exists) {
        folder.write("windows.ini", c.text);
    }
    const std::string windows_path = folder.path() + "windows.ini";
    ASSERT_TRUE(WritePrivateProfileStringA(c.section.c_str(), c.key.c_str(), c.value.c_str(),
                                           windows_path.c_str()));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, windows_path.c_str());  // flush

    // Starts from the case's text, not from the file Windows has just changed, so both writers get
    // the same input.
    const std::string portable_text =
        platform::profile_text_with_value(c.text, c.section, c.key, c.value);
    // A separate file keeps the two results apart, and lets the same Windows calls read both.
    folder.write("portable.ini", portable_text);
    const std::string portable_path = folder.path() + "portable.ini";

    EXPECT_EQ(listed_sections(portable_path), listed_sections(windows_path));
    // Walking the Windows list is enough: a section found only in the portable file has already
    // failed the comparison above.
    for (const std::string& section : listed_sections(windows_path)) {
        EXPECT_EQ(listed_names(portable_path, section.c_str()),
                  listed_names(windows_path, section.c_str()))
            << "keys of [" << section << "]";
    }
    // Many pairs are absent in a given case, and then both sides must give the marker. With
    // AddsKeyToSection, Folders/Other must still be 1 while Third/Key stays missing. The
    // lower-case pair checks that lookup ignores case in the written files too.
    for (const auto& [section, key] : kProbes) {
        EXPECT_EQ(windows_value(portable_path, section, key),
                  windows_value(windows_path, section, key))
            << section << "/" << key;
        // Also puts the portable reader on the portable writer's text, the pair that works
        // together where there are no profile calls.
        EXPECT_EQ(portable_value(portable_text, section, key),
                  windows_value(windows_path, section, key))
            << section << "/" << key;
    }
    // The one check against a fixed value: agreement alone would not show that the new value was
    // stored. A case's value must therefore have no outer blanks or enclosing quotes, which
    // reading strips.
    EXPECT_EQ(portable_value(portable_text, c.section, c.key), c.value);
}

// The cases go from no file at all to files with other sections, comments, quotes or bare line
// feeds. What must survive a write is checked through the name lists and kProbes, so a case using
// a new section or key needs its pair added there to have its value compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    testing::Values(
        WriteCase{"NewFile", "", false, "Folders", "XWingAlliance", kFolder},
        WriteCase{"NewFileEmptyValue", "", false, "Folders", "XWingAlliance", ""},
        WriteCase{"EmptyFile", "", true, "Folders", "XWingAlliance", kFolder},
        WriteCase{"ReplacesTheValue", "[Folders]\r\nXWingAlliance=C:\\Old\\\r\n", true, "Folders",
                  "XWingAlliance", kFolder},
        WriteCase{"ReplacesInOtherCase", "[FOLDERS]\r\nxwingalliance=C:\\Old\\\r\n", true,
                  "Folders", "XWingAlliance", kFolder},
        WriteCase{"AddsKeyToSection", "[Folders]\r\nOther=1\r\n", true, "Folders", "XWingAlliance",
                  kFolder},
        WriteCase{"AddsSectionAfterOthers", "[Other]\r\nKey=2\r\n", true, "Folders",
                  "XWingAlliance", kFolder},
        WriteCase{"KeepsOtherSections",
                  "[Other]\r\nKey=2\r\n\r\n[Folders]\r\nXWingAlliance=C:\\Old\\\r\nOther=1\r\n\r\n["
                  "Third]\r\nKey=3\r\n",
                  true, "Folders", "XWingAlliance", kFolder},
        WriteCase{"ReplacesQuotedValue", "[Folders]\r\nXWingAlliance=\"C:\\Old\\\"\r\n", true,
                  "Folders", "XWingAlliance", kFolder},
        WriteCase{"LfOnlyFile", "[Folders]\nXWingAlliance=C:\\Old\\\nOther=1\n", true, "Folders",
                  "XWingAlliance", kFolder},
        WriteCase{"FileWithComments", "; Morvex\r\n[Folders]\r\n; the game\r\nOther=1\r\n", true,
                  "Folders", "XWingAlliance", kFolder},
        WriteCase{"ValueWithBlanks", "", false, "Folders", "XWingAlliance",
                  "C:\\Program Files\\XWA\\"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

}  // namespace
