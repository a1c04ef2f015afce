// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include "scratch_folder.h"
#endif

namespace {

#ifndef _WIN32
using platform_tests::EnvironmentGuard;
using platform_tests::ScratchFolder;
using platform_tests::WorkingFolderGuard;
#endif

// Checks how Windows-style paths are split and turned into native ones. The splitting cases run on
// every platform; the rest needs a file system that tells cases apart and is left out on Windows.
// There, scratch trees hold names whose case differs from the request, and native_path must return
// the spelling on disk. The last fixture adds a fake Wine prefix, where drive letters lead through
// dosdevices and the environment chooses the prefix.
struct PartCase {
    const char* path;
    const char* folder;
    const char* name;
};

class PathParts : public ::testing::TestWithParam<PartCase> {};

// The separator belongs to the folder part, so in these cases joining the two parts gives the path
// back.
TEST_P(PathParts, SplitAtTheLastSeparatorOrColon) {
    const PartCase& c = GetParam();
    EXPECT_EQ(platform::folder_part(c.path), c.folder);
    EXPECT_EQ(platform::file_name_part(c.path), c.name);
}

// Backslash, slash and colon all end a folder, whichever comes last: "mixed/dir\file" splits after
// the backslash. A path that ends in a separator has an empty name, and a plain name has an empty
// folder.
INSTANTIATE_TEST_SUITE_P(Cases, PathParts,
                         ::testing::Values(PartCase{"D:\\Games\\XWA\\XWingAlliance.exe",
                                                    "D:\\Games\\XWA\\", "XWingAlliance.exe"},
                                           PartCase{"D:\\Games\\XWA\\", "D:\\Games\\XWA\\", ""},
                                           PartCase{"C:xwa.exe", "C:", "xwa.exe"},
                                           PartCase{"/opt/morvex/morvex", "/opt/morvex/", "morvex"},
                                           PartCase{"resdata\\HULL.dat", "resdata\\", "HULL.dat"},
                                           PartCase{"mixed/dir\\file", "mixed/dir\\", "file"},
                                           PartCase{"plain", "", "plain"}, PartCase{"", "", ""}));

TEST(NativeSeparator, IsTheBackslashOnWindowsAndTheSlashElsewhere) {
#ifdef _WIN32
    EXPECT_EQ(platform::native_separator(), '\\');
#else
    EXPECT_EQ(platform::native_separator(), '/');
#endif
}

#ifndef _WIN32
using platform::native_path;

// A small tree in which names exist in cases other than the ones the program writes.
class CaseMatching : public ::testing::Test {
  protected:
    // "Case" and "CASE" are two separate folders here, and only "Case" holds inner.txt. That lets
    // the table tell an exact match from one that ignores case.
    void SetUp() override {
        tree.write("OutPut/x.bmp", "x");
        tree.write("resdata/HULL.dat", "h");
        tree.make_folders("Case");
        tree.make_folders("CASE");
        tree.write("Case/inner.txt", "i");
        tree.write("lower/mixed.TXT", "m");
    }
    // The native tree path is joined with a backslash on purpose, so native_path gets a mix of
    // both separators.
    std::string in_tree(const std::string& windows_relative) const {
        return native_path(tree.path() + "\\" + windows_relative);
    }
    ScratchFolder tree;
};

struct MatchCase {
    const char* windows_relative;
    const char* expected;  // relative to the tree, native
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from CaseMatching.
class CaseMatchingTable : public CaseMatching, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(CaseMatchingTable, FindsExistingComponentsWithoutRegardToCase) {
    EXPECT_EQ(in_tree(GetParam().windows_relative), tree / GetParam().expected);
}

// Components are matched one at a time, each in the folder found before it: "OUTPUT" becomes
// "OutPut", then "X.BMP" is looked up there and becomes "x.bmp". For "case" both folders fit, and
// "CASE" wins because capital letters sort before small ones. The step ".." is kept in the result
// and not folded away, and matching goes on after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseMatchingTable,
    ::testing::Values(
        MatchCase{"Output\\x.bmp", "OutPut/x.bmp"},  // the folder created as "OutPut"
        MatchCase{"OUTPUT\\X.BMP", "OutPut/x.bmp"},  // every component matched
        MatchCase{"Output\\", "OutPut/"},            // a folder prefix keeps its separator
        MatchCase{"Output\\hull_1_2.bmp", "OutPut/hull_1_2.bmp"},  // a new file in a found folder
        MatchCase{"RESDATA\\hull.DAT", "resdata/HULL.dat"},
        MatchCase{"Missing\\Deeper\\File", "Missing/Deeper/File"},  // missing parts kept
        MatchCase{"Case\\inner.txt", "Case/inner.txt"},             // exact match wins ...
        MatchCase{"CASE", "CASE"},                                  // ... over the other
        MatchCase{"case", "CASE"},                     // no exact match: the first in name order
        MatchCase{"Output\\\\x.bmp", "OutPut/x.bmp"},  // doubled separator
        MatchCase{"Output\\..\\RESDATA\\hull.dat", "OutPut/../resdata/HULL.dat"},
        MatchCase{"LOWER\\Mixed.txt", "lower/mixed.TXT"}));

TEST_F(CaseMatching, ExactPathIsReturnedAsItStands) {
    EXPECT_EQ(native_path(tree / "OutPut/x.bmp"), tree / "OutPut/x.bmp");
}

// Names matched in one folder as native_path matches the whole path, for the files of a bulk
// write: the table above, below the folder "Output\\" and the tree itself.
TEST_F(CaseMatching, FolderNamesMatchAsNativePathDoes) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"Output\\", "x.bmp"},
                                                                    {"Output\\", "X.BMP"},
                                                                    {"Output\\", "hull_1_2.bmp"},
                                                                    {"", "case"},
                                                                    {"", "CASE"},
                                                                    {"", "Case"},
                                                                    {"lower\\", "MIXED.txt"},
                                                                    {"Missing\\", "a.bmp"}};
    for (const auto& [folder, name] : cases) {
        // Names the folder and file of the pair in the message if the check fails.
        SCOPED_TRACE(folder + name);
        // For the tree itself the slash is added by hand; for the others in_tree keeps the final
        // separator, so the constructor gets a folder prefix each time.
        platform::FolderNames names(folder.empty() ? tree.path() + "/" : in_tree(folder));
        EXPECT_EQ(names.path_of(name), in_tree(folder + name));
    }
    // A name made after the folder was listed is found as it is.
    platform::FolderNames names(in_tree("Output\\"));
    // A name without a match is returned unchanged. Asking for it first also means `names` has
    // been used before the next file is made.
    EXPECT_EQ(names.path_of("absent.bmp"), tree / "OutPut/absent.bmp");
    tree.write("OutPut/Made.bmp", "m");
    EXPECT_EQ(names.path_of("Made.bmp"), tree / "OutPut/Made.bmp");
}

// The leading "." must survive as "./", and a relative path must stay relative even though it is
// matched against the working folder.
TEST_F(CaseMatching, RelativePathsAreMatchedInTheWorkingFolder) {
    WorkingFolderGuard here(tree.path());
    EXPECT_EQ(native_path(".\\output\\X.bmp"), "./OutPut/x.bmp");
    EXPECT_EQ(native_path("Resdata\\Hull.dat"), "resdata/HULL.dat");
    EXPECT_EQ(native_path(".\\morvex.ini"), "./morvex.ini");
}

// An empty path must not turn into "." or "/". In the last one nothing exists to match, so only
// the backslash changes.
TEST(NativePath, AbsoluteNativeAndEmptyPathsStay) {
    EXPECT_EQ(native_path(""), "");
    EXPECT_EQ(native_path("/"), "/");
    EXPECT_EQ(native_path("/no-such-folder-here/Abc\\def"), "/no-such-folder-here/Abc/def");
}

// A fake Wine prefix with the usual dosdevices link to drive_c.
class DriveMapping : public ::testing::Test {
  protected:
    // Only c: gets a link, which leaves d: as a drive unknown to the prefix.
    void SetUp() override {
        prefix.make_folders("drive_c/Games/XWA/Resdata");
        prefix.make_folders("dosdevices");
        std::filesystem::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
    }
    ScratchFolder prefix;
};

TEST_F(DriveMapping, DriveLettersGoThroughDosdevices) {
    // Without this the lookup would depend on the environment of whoever runs the tests.
    EnvironmentGuard wine("WINEPREFIX", prefix.path());
    const std::string c = prefix / "dosdevices/c:/";
    EXPECT_EQ(native_path("C:\\Games\\XWA\\"), c + "Games/XWA/");
    // The folders take their spelling from disk, but there is no hull.dat in Resdata, so that name
    // stays as it was asked for.
    EXPECT_EQ(native_path("c:\\games\\xwa\\resdata\\hull.dat"), c + "Games/XWA/Resdata/hull.dat");
    EXPECT_EQ(native_path("C:\\"), c);
    // A drive letter alone gives the same folder as "C:\", including the final slash.
    EXPECT_EQ(native_path("C:"), c);
    // With no d: link nothing can be matched: the letter is made lower case and the rest keeps its
    // spelling.
    EXPECT_EQ(native_path("D:\\Games\\"), prefix / "dosdevices/d:/Games/");
}

TEST_F(DriveMapping, PrefixDefaultsToDotWineInTheHomeFolder) {
    ScratchFolder home;
    // The home folder gets its .wine as a link to the prefix from SetUp, so no second tree is
    // needed.
    std::filesystem::create_directory_symlink(prefix.path(), home / ".wine");
    // WINEPREFIX has to be unset, not just empty of meaning for this test, so that HOME decides.
    EnvironmentGuard wine("WINEPREFIX", std::nullopt);
    EnvironmentGuard home_variable("HOME", home.path());
    // The result still runs through .wine and c:, so links are passed through and not replaced by
    // their targets. No slash is added, because the input had no final backslash.
    EXPECT_EQ(native_path("C:\\GAMES\\xwa"), home / ".wine/dosdevices/c:/Games/XWA");
}

#endif

}  // namespace
