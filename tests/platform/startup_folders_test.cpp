// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/startup_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ini_file.h"
#ifndef _WIN32
#include "scratch_folder.h"
#endif

namespace {

using platform::RegistryOutcome;
using platform::RegistryText;
using platform::settle_folders;
using platform::StartupSources;
#ifndef _WIN32
using platform_tests::EnvironmentGuard;
using platform_tests::ScratchFolder;
using platform_tests::WorkingFolderGuard;
#endif

// Checks how settle_folders finds the game folder: from the ini value if that is long enough,
// otherwise from the registry, writing the result back to the ini. The table of cases uses
// recorded sources held in memory, which show whether the registry was asked and what was written.
// Outside Windows, further fixtures build a fake Wine prefix and scratch working folders and run
// the same logic on real files. There the environment variable WINEPREFIX and the working folder
// decide which files are read, so guards set both and put them back.
struct FolderCase {
    const char* name;
    std::string ini;                       // Folders/XWingAlliance as read
    std::optional<RegistryText> registry;  // nothing: the registry must not be asked
    std::string game_folder;               // the game folder as text
    std::optional<std::string> written;    // what is written back to the ini, if anything
};

// Sources that record what the folder logic asked for and wrote.
struct RecordingSources {
    RecordingSources(std::string ini_value, std::optional<RegistryText> registry_entry)
        : ini(std::move(ini_value)), registry(std::move(registry_entry)) {}

    std::string ini;
    std::optional<RegistryText> registry;
    // Stays false unless read_registry is called, which tells "not asked" apart from "asked and
    // found nothing".
    bool registry_asked = false;
    std::optional<std::string> written;
    bool write_fails = false;

    // The three functions capture `this`, so the RecordingSources must outlive the returned object
    // and must not be moved while it is in use.
    StartupSources sources() {
        StartupSources s;
        s.executable_path = "/opt/morvex/bin/morvex";
        s.read_ini = [this] { return ini; };
        s.read_registry = [this] {
            registry_asked = true;
            // The default is used only when a case expects no question at all; registry_asked then
            // makes the test fail, without an exception from an empty optional.
            return registry.value_or(RegistryText{});
        };
        s.write_ini = [this](const std::string& text) {
            // The text is recorded before the outcome is chosen, so a failing write is recorded
            // too.
            written = text;
            return write_fails ? morvex::Status::failure("Cannot write morvex.ini")
                               : morvex::Status::success();
        };
        return s;
    }
};

#ifdef _WIN32
// The executable path is given with slashes on both platforms, but the folder is expected with the
// native separator.
constexpr const char* kProgramFolder = "\\opt\\morvex\\bin\\";
#else
constexpr const char* kProgramFolder = "/opt/morvex/bin/";
#endif

const RegistryText kExecutable{RegistryOutcome::Value, "D:\\Games\\XWA\\XWingAlliance.exe"};

class SettleFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettleFolders, TakesTheIniElseTheRegistry) {
    const FolderCase& c = GetParam();
    RecordingSources recorded{c.ini, c.registry};
    const platform::StartupFolders folders = settle_folders(recorded.sources());
    // A case without a registry entry demands that the registry is left alone, not just that its
    // answer is ignored.
    EXPECT_EQ(recorded.registry_asked, c.registry.has_value());
    EXPECT_EQ(folders.game_folder_text, c.game_folder);
    // Both sides are optionals, so nullopt (no write at all) and "" (an empty value written) are
    // different results.
    EXPECT_EQ(recorded.written, c.written);
    EXPECT_EQ(folders.has_game_folder(), !c.game_folder.empty());
    EXPECT_EQ(folders.program_folder, kProgramFolder);
}

// The length of the ini value picks the source: "C:\" has three characters and leads to the
// registry, "E:\X" has four and is used as it is. A missing key or an empty value writes "", while
// a read error writes nothing and so keeps the old ini value. "D:\Games/XWA.exe" is cut to "D:\"
// because the slash does not count as a folder end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettleFolders,
    ::testing::Values(
        FolderCase{"NoIniRegistryExecutable", "", kExecutable, "D:\\Games\\XWA\\",
                   "D:\\Games\\XWA\\"},
        FolderCase{"IniOfThreeCharactersAsksTheRegistry", "C:\\", kExecutable, "D:\\Games\\XWA\\",
                   "D:\\Games\\XWA\\"},
        FolderCase{"IniOfFourCharactersIsUsedUnchanged", "E:\\X", std::nullopt, "E:\\X",
                   std::nullopt},
        FolderCase{"IniValueNeverTestedOrWritten", "F:\\Elsewhere\\XWA\\", std::nullopt,
                   "F:\\Elsewhere\\XWA\\", std::nullopt},
        FolderCase{"MissingKeyWritesAnEmptyValue", "", RegistryText{RegistryOutcome::Missing, ""},
                   "", ""},
        FolderCase{"NonStringValueLeavesTheIniAlone", "C:\\",
                   RegistryText{RegistryOutcome::ReadError, ""}, "", std::nullopt},
        FolderCase{"CutAfterAColon", "", RegistryText{RegistryOutcome::Value, "D:XWA.exe"},
                   "D:", "D:"},
        FolderCase{"ForwardSlashesAreNotFolderEnds", "",
                   RegistryText{RegistryOutcome::Value, "D:\\Games/XWA.exe"}, "D:\\", "D:\\"},
        FolderCase{"NoSeparatorGivesEmpty", "", RegistryText{RegistryOutcome::Value, "xwa.exe"}, "",
                   ""},
        FolderCase{"EmptyValue", "", RegistryText{RegistryOutcome::Value, ""}, "", ""}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// The folder found in the registry is good for this run even if it can't be remembered, so the
// failure must not empty it.
TEST(SettleFoldersWrite, AFailedWriteStillGivesTheFolder) {
    RecordingSources recorded{"", kExecutable};
    recorded.write_fails = true;
    EXPECT_EQ(settle_folders(recorded.sources()).game_folder_text, "D:\\Games\\XWA\\");
}

#ifndef _WIN32
// The game folder as a native prefix, through a fake Wine prefix.
class NativeGameFolder : public ::testing::Test {
  protected:
    // The folders come first because the link is placed inside dosdevices. Its target is relative
    // to that folder and so leads to drive_c of the same prefix.
    void SetUp() override {
        prefix.make_folders("drive_c/Games/XWA");
        prefix.make_folders("dosdevices");
        std::filesystem::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
    }
    // An ini value of four or more characters is expected here, since no registry entry is
    // supplied.
    std::string native_for_ini(const std::string& ini) {
        RecordingSources recorded{ini, std::nullopt};
        return settle_folders(recorded.sources()).game_folder;
    }
    // `prefix` must be declared before `wine`, whose initialiser uses its path. Destruction runs
    // the other way round, so the variable is restored before the folder goes.
    ScratchFolder prefix;
    EnvironmentGuard wine{"WINEPREFIX", prefix.path()};
};

TEST_F(NativeGameFolder, EndsInTheNativeSeparatorWithCasesMatched) {
    const std::string xwa = prefix / "dosdevices/c:/Games/XWA/";
    // The tree holds Games/XWA, so "games\xwa" takes the spelling on disk. The second value lacks
    // the final backslash and must still give a path ending in a slash.
    EXPECT_EQ(native_for_ini("C:\\games\\xwa\\"), xwa);
    EXPECT_EQ(native_for_ini("C:\\Games\\XWA"), xwa);
    // A native path in the ini is matched for case as well, but it does not go through dosdevices
    // because it names no drive.
    EXPECT_EQ(native_for_ini(prefix / "drive_c/GAMES/xwa"), prefix / "drive_c/Games/XWA/");
    RecordingSources none{"", RegistryText{RegistryOutcome::Missing, ""}};
    EXPECT_EQ(settle_folders(none.sources()).game_folder, "");
}

// The real sources: ".\morvex.ini" in the working folder and the Wine prefix's registry.
class SystemSources : public ::testing::Test {
  protected:
    // Writes a machine registry file with one key. Backslashes are doubled within the file, and
    // the C++ literals double them once more, so four in the source are two on disk.
    void SetUp() override {
        prefix.write(
            "system.reg",
            "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n"
            "[Software\\\\LucasArts Entertainment Company LLC\\\\X-Wing Alliance\\\\v1.0] "
            "1700000000\n#time=1d0000000000000\n"
            "\"Executable\"=\"D:\\\\Games\\\\XWA\\\\XWingAlliance.exe\"\n");
        work.make_folders("one");
        work.make_folders("two");
    }
    // The guard must live until settle_folders has returned, because the ini is read and written
    // relative to the working folder. The result is built before the guard switches back.
    platform::StartupFolders settle_in(const std::string& folder) {
        WorkingFolderGuard here(work / folder);
        return settle_folders(platform::system_startup_sources("/opt/morvex/morvex"));
    }
    ScratchFolder prefix;
    ScratchFolder work;
    EnvironmentGuard wine{"WINEPREFIX", prefix.path()};
};

TEST_F(SystemSources, RegistryFolderIsWrittenToTheIniInTheWorkingFolder) {
    EXPECT_EQ(settle_in("one").game_folder_text, "D:\\Games\\XWA\\");
    // The comparison covers the exact bytes: read() opens the file in binary mode, so the CRLF
    // line ends are part of what is checked.
    EXPECT_EQ(work.read("one/morvex.ini"), "[Folders]\r\nXWingAlliance=D:\\Games\\XWA\\\r\n");
    // Only the folder that was current during the call may get an ini.
    EXPECT_FALSE(std::filesystem::exists(work / "two/morvex.ini"));
}

TEST_F(SystemSources, EachWorkingFolderHasItsOwnIni) {
    work.write("one/morvex.ini", "[Folders]\r\nXWingAlliance=E:\\Mine\\\r\n");
    EXPECT_EQ(settle_in("one").game_folder_text, "E:\\Mine\\");
    EXPECT_EQ(settle_in("two").game_folder_text, "D:\\Games\\XWA\\");
    // The bytes are the same as before, since a value taken from the ini is not written back.
    EXPECT_EQ(work.read("one/morvex.ini"), "[Folders]\r\nXWingAlliance=E:\\Mine\\\r\n");
    EXPECT_TRUE(std::filesystem::exists(work / "two/morvex.ini"));
}

// File name, section and key all differ in case from what the program writes, and the value must
// be found all the same.
TEST_F(SystemSources, AnIniInAnotherCaseIsFound) {
    work.write("one/MORVEX.INI", "[FOLDERS]\r\nxwingalliance=E:\\Mine\\\r\n");
    EXPECT_EQ(settle_in("one").game_folder_text, "E:\\Mine\\");
}

TEST_F(SystemSources, NoRegistryEntryLeavesAnEmptyValueInTheIni) {
    // This replaces the file from SetUp, leaving a registry with no keys.
    prefix.write("system.reg", "WINE REGISTRY Version 2\n");
    const platform::StartupFolders folders = settle_in("one");
    EXPECT_FALSE(folders.has_game_folder());
    // The key is written with nothing after the equals sign, matching the
    // MissingKeyWritesAnEmptyValue case above.
    EXPECT_EQ(work.read("one/morvex.ini"), "[Folders]\r\nXWingAlliance=\r\n");
}

// The entry exists but is a dword, which counts as a read error and not as a missing key. That is
// why no ini appears here, while the test before this one gets an empty value.
TEST_F(SystemSources, ANonStringEntryWritesNothing) {
    prefix.write("system.reg",
                 "WINE REGISTRY Version 2\n"
                 "[Software\\\\LucasArts Entertainment Company LLC\\\\X-Wing Alliance\\\\v1.0] 1\n"
                 "\"Executable\"=dword:00000001\n");
    EXPECT_FALSE(settle_in("one").has_game_folder());
    EXPECT_FALSE(std::filesystem::exists(work / "one/morvex.ini"));
}

TEST(WorkingFolders, CreatesOutputAndInputAndIgnoresThoseThatExist) {
    ScratchFolder program;
    // The function is given a folder prefix, so the final slash has to be there.
    const std::string prefix = program.path() + "/";
    platform::create_working_folders(prefix);
    EXPECT_TRUE(std::filesystem::is_directory(program / "OutPut"));
    EXPECT_TRUE(std::filesystem::is_directory(program / "Input"));
    platform::create_working_folders(prefix);  // a second time: nothing changes, no failure

    ScratchFolder other;
    // Both names are taken in another case, one by a folder and one by a plain file. Neither may
    // lead to a second entry beside it, and the file must stay a file.
    other.make_folders("output");
    other.write("INPUT", "a file in the way");
    platform::create_working_folders(other.path() + "/");
    EXPECT_FALSE(std::filesystem::exists(other / "OutPut"));  // "output" already is that folder
    EXPECT_TRUE(std::filesystem::is_regular_file(other / "INPUT"));

    // The parent does not exist, so nothing can be created; the call has to return without an
    // exception.
    platform::create_working_folders("/no-such-folder-here/");  // ignored
}

#endif

// The separator or colon stays with the folder, so "C:XWA.exe" gives "C:" and a bare file name
// gives an empty text.
TEST(GameFolderFromExecutable, CutsAfterTheLastBackslashOrColon) {
    EXPECT_EQ(platform::game_folder_from_executable("D:\\Games\\XWA\\XWingAlliance.exe"),
              "D:\\Games\\XWA\\");
    EXPECT_EQ(platform::game_folder_from_executable("C:XWA.exe"), "C:");
    EXPECT_EQ(platform::game_folder_from_executable("XWA.exe"), "");
}

}  // namespace
