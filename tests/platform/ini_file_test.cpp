// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#ifndef _WIN32
#include "scratch_folder.h"
#endif

namespace {

using platform::profile_text_with_value;
using platform::profile_value_in_text;
using platform::read_profile_string;
using platform::write_profile_string;
#ifndef _WIN32
using platform_tests::ScratchFolder;
#endif

// An ini file as a user might keep it by hand: comments, blank lines, other sections, LF and
// CR LF line ends mixed, blanks around names and values.
const std::string kHandWritten =
    "; settings of Morvex\n"
    "[Window]\r\n"
    "Left=10\r\n"
    "XWingAlliance=not this one\n"
    "\n"
    "  [ folders ]  \n"
    "; the game\n"
    "  xwingalliance  =  E:\\X Wing\\XWA\\  \n"
    "Other=1\n"
    "\n"
    "[Last]\n"
    "Key=\"quoted value\"\n"
    "Single='single'\n"
    "Odd=\"unbalanced\n"
    "Bare\n"
    "Empty=\n";

// One lookup in kHandWritten. An expected nullopt means that the section or key is not there,
// which differs from "", a key that is there without a value.
struct ReadCase {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

// The cases share one text, so each of them also shows that the other sections, comments and mixed
// line ends do not disturb the lookup.
TEST_P(ProfileRead, FindsValuesAsTheWindowsReaderDoes) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(profile_value_in_text(kHandWritten, c.section, c.key), c.expected);
}

// Section and key match in either case, and blanks around them are dropped: "  [ folders ]  " is
// found as "Folders". Blanks inside a value stay, as in "X Wing". A matching pair of quotes is
// taken off, while the lone quote of Odd is kept. Bare has no equals sign and still counts as a
// key with an empty value. The last case asks for the text of a comment line, which is no section.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(ReadCase{"Folders", "XWingAlliance", "E:\\X Wing\\XWA\\"},
                      ReadCase{"FOLDERS", "XWINGALLIANCE", "E:\\X Wing\\XWA\\"},
                      ReadCase{"Window", "XWingAlliance", "not this one"},
                      ReadCase{"Window", "left", "10"}, ReadCase{"Last", "Key", "quoted value"},
                      ReadCase{"Last", "Single", "single"}, ReadCase{"Last", "Odd", "\"unbalanced"},
                      ReadCase{"Last", "Bare", ""}, ReadCase{"Last", "Empty", ""},
                      ReadCase{"Folders", "Missing", std::nullopt},
                      ReadCase{"Nowhere", "XWingAlliance", std::nullopt},
                      ReadCase{"settings of Morvex", "Left", std::nullopt}));

// The three mark bytes stand before the first bracket, so they must be skipped or the first
// section would be missed. Sections of the same name are not merged: the second text has B only in
// its second [Folders], and B is not found.
TEST(ProfileReadText, SkipsAUtf8MarkAndTakesTheFirstSectionOfAName) {
    EXPECT_EQ(
        profile_value_in_text("\xEF\xBB\xBF[Folders]\nA=1\n[Folders]\nA=2\nB=3\n", "Folders", "A"),
        "1");
    EXPECT_EQ(profile_value_in_text("[Folders]\nA=1\n[Folders]\nB=3\n", "Folders", "B"),
              std::nullopt);
    EXPECT_EQ(profile_value_in_text("", "Folders", "A"), std::nullopt);
}

// One change of XWingAlliance in [Folders], as whole texts before and after. The name becomes part
// of the test's name, so it must be unique and made of letters, digits and underscores.
struct WriteCase {
    const char* name;
    std::string before;
    const char* value;
    std::string after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

// Comparing the whole text catches a change to any other line. Line ends are the exception: LF in
// the input comes out as CR LF.
TEST_P(ProfileWrite, ChangesOnlyTheOneLine) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(profile_text_with_value(c.before, "Folders", "XWingAlliance", c.value), c.after);
}

// A replaced line keeps the spelling of its key but loses the blanks around it: " xwingalliance =
// old " becomes "xwingalliance=D:\". A new key goes after the section's last line that is not
// blank, so the gap before [Next] stays. A missing section is appended after a blank line, and a
// last line without a line end, such as "A=1", is ended first. An empty text gets no leading blank
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"EmptyFile", "", "D:\\Games\\XWA\\",
                  "[Folders]\r\nXWingAlliance=D:\\Games\\XWA\\\r\n"},
        WriteCase{"EmptyValue", "", "", "[Folders]\r\nXWingAlliance=\r\n"},
        WriteCase{"ReplacesKeepingTheNameAsWritten", "[folders]\r\n xwingalliance = old \r\n",
                  "D:\\", "[folders]\r\nxwingalliance=D:\\\r\n"},
        WriteCase{"AddsToAnExistingSectionBeforeItsBlankLines",
                  "[Folders]\nOther=1\n\n[Next]\nA=b\n", "X\\",
                  "[Folders]\r\nOther=1\r\nXWingAlliance=X\\\r\n\r\n[Next]\r\nA=b\r\n"},
        WriteCase{"AddsToAnEmptySection", "[Folders]\n[Next]\n", "X",
                  "[Folders]\r\nXWingAlliance=X\r\n[Next]\r\n"},
        WriteCase{"AppendsAMissingSection", "; note\n[Other]\nA=1", "X",
                  "; note\r\n[Other]\r\nA=1\r\n\r\n[Folders]\r\nXWingAlliance=X\r\n"},
        WriteCase{"KeepsTheUtf8Mark", "\xEF\xBB\xBF[Folders]\nXWingAlliance=a\n", "b",
                  "\xEF\xBB\xBF[Folders]\r\nXWingAlliance=b\r\n"},
        WriteCase{"LeavesTheSameKeyOfOtherSections",
                  "[Window]\r\nXWingAlliance=keep\r\n[Folders]\r\nXWingAlliance=old\r\n", "new",
                  "[Window]\r\nXWingAlliance=keep\r\n[Folders]\r\nXWingAlliance=new\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// The key of the same name in [Window] stays, and so do comments, quotes and the line without an
// equals sign. Just the line ends change, along with the one line replaced.
TEST(ProfileWriteText, KeepsEveryOtherLineOfAHandWrittenFile) {
    const std::string after =
        profile_text_with_value(kHandWritten, "Folders", "XWingAlliance", "D:\\Games\\XWA\\");
    EXPECT_EQ(after,
              "; settings of Morvex\r\n"
              "[Window]\r\n"
              "Left=10\r\n"
              "XWingAlliance=not this one\r\n"
              "\r\n"
              "  [ folders ]  \r\n"
              "; the game\r\n"
              "xwingalliance=D:\\Games\\XWA\\\r\n"
              "Other=1\r\n"
              "\r\n"
              "[Last]\r\n"
              "Key=\"quoted value\"\r\n"
              "Single='single'\r\n"
              "Odd=\"unbalanced\r\n"
              "Bare\r\n"
              "Empty=\r\n");
    // Reads the new value back, so the writer and the reader must agree on the format.
    EXPECT_EQ(profile_value_in_text(after, "Folders", "XWingAlliance"), "D:\\Games\\XWA\\");
}

#ifndef _WIN32
// GoogleTest makes a new fixture object for each test, so every test starts in a scratch folder of
// its own. These tests are built only where _WIN32 is not defined, as is the include of
// ScratchFolder.
class ProfileFile : public ::testing::Test {
  protected:
    std::string ini() const { return folder / "morvex.ini"; }
    ScratchFolder folder;
};

TEST_F(ProfileFile, MissingFileGivesTheDefault) {
    EXPECT_EQ(read_profile_string(ini(), "Folders", "XWingAlliance", ""), "");
    EXPECT_EQ(read_profile_string(ini(), "Folders", "XWingAlliance", "fallback"), "fallback");
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(ProfileFile, WriteCreatesTheFileAndReadsBack) {
    ASSERT_TRUE(write_profile_string(ini(), "Folders", "XWingAlliance", "D:\\Games\\XWA\\").ok());
    EXPECT_EQ(folder.read("morvex.ini"), "[Folders]\r\nXWingAlliance=D:\\Games\\XWA\\\r\n");
    // Read back with names in another case than the one written.
    EXPECT_EQ(read_profile_string(ini(), "folders", "XWINGALLIANCE", ""), "D:\\Games\\XWA\\");
}

TEST_F(ProfileFile, WriteKeepsAHandWrittenFileAndLeavesNoTemporaryFile) {
    folder.write("morvex.ini", kHandWritten);
    ASSERT_TRUE(write_profile_string(ini(), "Folders", "XWingAlliance", "C:\\XWA\\").ok());
    const std::string after = folder.read("morvex.ini");
    // The file must hold exactly what the text function gives for the same input, so the cases
    // tested on text hold for files too.
    EXPECT_EQ(after,
              profile_text_with_value(kHandWritten, "Folders", "XWingAlliance", "C:\\XWA\\"));
    EXPECT_EQ(read_profile_string(ini(), "Last", "Key", ""), "quoted value");
    // Counts what is left in the folder: 1 means morvex.ini alone, with no temporary file beside
    // it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// The size counts a closing zero as a C buffer would, so size 4 leaves three characters and size 0
// none. Without a size the limit is 1023 characters. The default is cut in the same way: "defaults
// too" at size 5 gives "defa".
TEST_F(ProfileFile, ValuesAreCutToTheBuffer) {
    const std::string long_value(2000, 'a');
    ASSERT_TRUE(write_profile_string(ini(), "Folders", "XWingAlliance", long_value).ok());
    EXPECT_EQ(read_profile_string(ini(), "Folders", "XWingAlliance", ""), std::string(1023, 'a'));
    EXPECT_EQ(read_profile_string(ini(), "Folders", "XWingAlliance", "", 4), "aaa");
    EXPECT_EQ(read_profile_string(ini(), "Folders", "XWingAlliance", "", 0), "");
    EXPECT_EQ(read_profile_string(ini(), "Folders", "Missing", "defaults too", 5), "defa");
}

TEST_F(ProfileFile, WritingIntoAMissingFolderFailsNamingTheFile) {
    const std::string path = folder / "no-such-folder/morvex.ini";
    const morvex::Status status = write_profile_string(path, "Folders", "XWingAlliance", "X");
    EXPECT_FALSE(status.ok());
    // The error must contain the full path, so that the user can see which file could not be
    // written.
    EXPECT_NE(status.error().find(path), std::string::npos) << status.error();
}

TEST_F(ProfileFile, ALineBreakInTheValueIsRefusedAndTheFileKept) {
    folder.write("morvex.ini", "[Folders]\r\nXWingAlliance=C:\\XWA\\\r\n");
    // Written as they are, such values would spill into lines of their own; "\n[Other]" would even
    // open a new section.
    for (const char* value : {"a\nb", "a\r", "\n[Other]"}) {
        EXPECT_FALSE(write_profile_string(ini(), "Folders", "XWingAlliance", value).ok()) << value;
    }
    // These names could not be read back: an empty key has nothing to match, "A=B" would be split
    // at its first equals sign, and a bracket inside the section name would end the header early.
    EXPECT_FALSE(write_profile_string(ini(), "Folders", "", "x").ok());
    EXPECT_FALSE(write_profile_string(ini(), "Folders", "A=B", "x").ok());
    EXPECT_FALSE(write_profile_string(ini(), "Fol]ders", "A", "x").ok());
    // Compared after all the refusals, so none of them may have touched the file.
    EXPECT_EQ(folder.read("morvex.ini"), "[Folders]\r\nXWingAlliance=C:\\XWA\\\r\n");
}

TEST_F(ProfileFile, AnUnreadableTargetIsNotReplaced) {
    // The inner folder makes the target a directory that is not empty, and the check below proves
    // that its content survives.
    folder.make_folders("morvex.ini/inside");  // a folder where the file should be
    EXPECT_FALSE(write_profile_string(ini(), "Folders", "XWingAlliance", "X").ok());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "morvex.ini/inside"));
    // A target that cannot be read gives the default, just as a missing file does.
    EXPECT_EQ(read_profile_string(ini(), "Folders", "XWingAlliance", "d"), "d");
}

TEST_F(ProfileFile, WritingThroughALinkChangesTheLinkedFile) {
    folder.write("real/settings.ini", "[Folders]\nXWingAlliance=old\n");
    // The relative target is resolved from the folder that holds the link, which is the scratch
    // folder.
    std::filesystem::create_symlink("real/settings.ini", ini());
    ASSERT_TRUE(write_profile_string(ini(), "Folders", "XWingAlliance", "new").ok());
    // Replacing the file at the link's own path would turn the link into a plain file and leave
    // the real file with the old value. Both halves are checked: the link is still a link, and its
    // target has the new text.
    EXPECT_TRUE(std::filesystem::is_symlink(ini()));
    EXPECT_EQ(folder.read("real/settings.ini"), "[Folders]\r\nXWingAlliance=new\r\n");
}

TEST_F(ProfileFile, ThePermissionsOfTheOldFileAreKept) {
    folder.write("morvex.ini", "[Folders]\nXWingAlliance=old\n");
    namespace fs = std::filesystem;
    // Mode 0640, chosen explicitly so that the result does not hang on the default of newly
    // created files.
    fs::permissions(ini(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(write_profile_string(ini(), "Folders", "XWingAlliance", "new").ok());
    EXPECT_EQ(fs::status(ini()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

#endif

}  // namespace
