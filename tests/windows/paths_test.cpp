// SPDX-License-Identifier: GPL-3.0-or-later
// Windows text paths on Windows itself: native_path leaves them as written (backslashes, drive
// letters), the name and folder parts split at '\', '/' and ':', and the start-up folders come
// out of real executable paths. The file system matches names without regard to case.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "platform/startup_folders.h"
#include "platform/windows_path.h"
#include "scratch_directory.h"

namespace {

// Checks the Windows path helpers through tables of cases and one test on the real disk. In the
// tables, a parameterised fixture takes one row at a time, calls the helper with the row's input
// and compares the result with the text the row expects. The folder-settling cases replace the ini
// file and registry with lambdas, so they need neither. The last test makes working folders inside
// a scratch directory and looks them up under other spellings.
struct PathCase {
    const char* name;
    std::string path;
    std::string file_name;
    std::string folder;
};

// GoogleTest finds this overload by the argument's type and calls it when it prints a parameter,
// so a failure shows the case name and not the bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowsPathParts : public testing::TestWithParam<PathCase> {};

// The fourth check ties the two parts together: folder plus name must give back the whole path, so
// a separator may be neither lost nor doubled. "C:hull.dat" splits into "C:" and "hull.dat", and
// "D:\Games\XWA\" into itself and an empty name.
TEST_P(WindowsPathParts, SplitAndKeptAsWritten) {
    const PathCase& c = GetParam();
    EXPECT_EQ(platform::native_path(c.path), c.path);
    EXPECT_EQ(platform::file_name_part(c.path), c.file_name);
    EXPECT_EQ(platform::folder_part(c.path), c.folder);
    EXPECT_EQ(platform::folder_part(c.path) + platform::file_name_part(c.path), c.path);
}

// The lambda turns each case name into part of the test name, so names must be unique within the
// suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsPathParts,
    testing::Values(PathCase{"Executable", "C:\\Games\\XWA\\XWingAlliance.exe", "XWingAlliance.exe",
                             "C:\\Games\\XWA\\"},
                    PathCase{"Folder", "D:\\Games\\XWA\\", "", "D:\\Games\\XWA\\"},
                    PathCase{"DriveRoot", "C:\\", "", "C:\\"},
                    PathCase{"DriveOnly", "C:", "", "C:"},
                    PathCase{"DriveRelative", "C:hull.dat", "hull.dat", "C:"},
                    PathCase{"Relative", "Resdata\\HULL.DAT", "HULL.DAT", "Resdata\\"},
                    PathCase{"DotRelative", ".\\morvex.ini", "morvex.ini", ".\\"},
                    PathCase{"ForwardSlashes", "C:/Games/XWA/XWingAlliance.exe",
                             "XWingAlliance.exe", "C:/Games/XWA/"},
                    PathCase{"MixedSeparators", "C:\\Games/XWA\\resdata/hull.dat", "hull.dat",
                             "C:\\Games/XWA\\resdata/"},
                    PathCase{"NetworkShare", "\\\\server\\games\\XWA\\strings.txt", "strings.txt",
                             "\\\\server\\games\\XWA\\"},
                    PathCase{"BareName", "resdata.txt", "resdata.txt", ""},
                    PathCase{"Empty", "", "", ""}),
    [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(WindowsPaths, NativeSeparatorIsBackslash) {
    EXPECT_EQ(platform::native_separator(), '\\');
}

struct FolderCase {
    const char* name;
    std::string executable;
    std::string program_folder;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramFolder : public testing::TestWithParam<FolderCase> {};

// Only the executable path varies here; the ini lambda always returns the same full folder, which
// must come back as the game folder. Unlike native_path, settling turns forward slashes round:
// "C:/Tools/Morvex/morvex.exe" must give "C:\Tools\Morvex\".
TEST_P(ProgramFolder, IsTheExecutablesFolderWithBackslashes) {
    const FolderCase& c = GetParam();
    platform::StartupSources sources;
    sources.executable_path = c.executable;
    sources.read_ini = [] { return std::string("C:\\Games\\XWA\\"); };
    sources.read_registry = [] { return platform::RegistryText{}; };
    sources.write_ini = [](const std::string&) { return morvex::Status::success(); };
    const platform::StartupFolders folders = platform::settle_folders(sources);
    EXPECT_EQ(folders.program_folder, c.program_folder);
    EXPECT_EQ(folders.game_folder, "C:\\Games\\XWA\\");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolder,
    testing::Values(FolderCase{"Backslashes", "C:\\Program Files\\Morvex\\morvex.exe",
                               "C:\\Program Files\\Morvex\\"},
                    FolderCase{"ForwardSlashes", "C:/Tools/Morvex/morvex.exe",
                               "C:\\Tools\\Morvex\\"},
                    FolderCase{"DriveRoot", "E:\\morvex.exe", "E:\\"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

struct GameFolderCase {
    const char* name;
    std::string executable;
    std::string game_folder;
};

void PrintTo(const GameFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class GameFolderFromExecutable : public testing::TestWithParam<GameFolderCase> {};

// The separator itself stays in the result, so "C:XWingAlliance.exe" gives "C:". A path without a
// separator, or an empty one, gives an empty folder.
TEST_P(GameFolderFromExecutable, CutsAfterTheLastBackslashOrColon) {
    const GameFolderCase& c = GetParam();
    EXPECT_EQ(platform::game_folder_from_executable(c.executable), c.game_folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameFolderFromExecutable,
    testing::Values(GameFolderCase{"Installed", "D:\\Games\\XWA\\XWingAlliance.exe",
                                   "D:\\Games\\XWA\\"},
                    GameFolderCase{"DriveRoot", "C:\\XWingAlliance.exe", "C:\\"},
                    GameFolderCase{"DriveRelative", "C:XWingAlliance.exe", "C:"},
                    GameFolderCase{"NoFolder", "XWingAlliance.exe", ""},
                    GameFolderCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<GameFolderCase>& info) { return info.param.name; });

// "Output\" names the folder created as "OutPut": the Windows file system finds it.
TEST(WindowsPaths, WorkingFoldersAreFoundInAnyCase) {
    windows_test::ScratchDirectory program;
    ASSERT_FALSE(program.path().empty());
    platform::create_working_folders(program.path());
    EXPECT_TRUE(program.exists("OutPut"));
    EXPECT_TRUE(program.exists("Input"));
    // A second creation, of folders that exist, is quietly ignored.
    platform::create_working_folders(program.path());

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the read below opens it.
    std::ofstream(platform::native_path(program.path() + "Output\\hull_26000_4700.bmp"),
                  std::ios::binary)
        << "BM";
    EXPECT_EQ(program.read("OUTPUT\\HULL_26000_4700.BMP"), "BM");
    WIN32_FIND_DATAA found{};
    // FindFirstFileA reports the name as the disk stores it, so a search for "output" reveals the
    // spelling used at creation. The pattern has no trailing backslash, because the call fails
    // with one.
    HANDLE search = FindFirstFileA((program.path() + "output").c_str(), &found);
    // This must stop the test on failure, as there would be no search handle to close and no name
    // in found to compare.
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_STREQ(found.cFileName, "OutPut");
}

}  // namespace
