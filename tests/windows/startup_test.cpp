// SPDX-License-Identifier: GPL-3.0-or-later
// Settling the program and game folders on the real calls: ".\morvex.ini" in the working
// folder through the profile functions, and the game's registry entry written by reg.exe,
// through the sources the running program uses (system_startup_sources).
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/startup_folders.h"
#include "reg_exe.h"
#include "scratch_directory.h"

namespace {

using windows_test::RegistryView;
using windows_test::RegValue;

// Runs the start-up folder settling from end to end on a real ini file and real registry values.
// Each case prepares the registry key and a scratch working folder, settles the folders from
// inside it, then checks the result and what the ini file holds afterwards. This marker is the
// default answer for an ini lookup, so an entry that is absent can be told from one that is
// present but empty.
constexpr char kMissing[] = "<missing>";

std::string ini_value(const std::string& path) {
    char buffer[1024] = {};
    // The callers pass a full path because the profile functions look for a bare file name in the
    // Windows folder. The returned length leaves out the terminating null.
    const DWORD length = GetPrivateProfileStringA("Folders", "XWingAlliance", kMissing, buffer,
                                                  sizeof(buffer), path.c_str());
    return std::string(buffer, length);
}

struct StartupCase {
    const char* name;
    std::optional<std::string> ini_text;  // nothing: no morvex.ini
    std::vector<RegValue> registry;       // the game's "Executable" value(s)
    std::string game_folder;              // Windows text; empty: none
    std::string ini_afterwards;           // Folders/XWingAlliance afterwards, kMissing: none
};

void PrintTo(const StartupCase& c, std::ostream* out) {
    *out << c.name;
}

class StartupFolders : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupFolders, FromIniFileAndRegistry) {
    const StartupCase& c = GetParam();
    // The check comes before CleanRegistryKey, because making that object already deletes the key
    // from both views.
    if (windows_test::key_exists_in_either_view(windows_test::kGameKey)) {
        GTEST_SKIP() << "the game's own registry entry is there: it is left alone";
    }
    windows_test::CleanRegistryKey clean(windows_test::kGameKey);
    for (const RegValue& value : c.registry) {
        ASSERT_TRUE(windows_test::reg_add(windows_test::kGameKey, "Executable", value));
    }
    windows_test::ScratchDirectory working;
    ASSERT_FALSE(working.path().empty());
    // Without ini text no file is made, which is a different start from a file with an empty
    // entry.
    if (c.ini_text) {
        working.write("morvex.ini", *c.ini_text);
    }
    platform::StartupFolders folders;
    {
        // The inner block ends the guard before the scratch folder is destroyed, since Windows
        // does not remove a folder that is a process's working folder. Settling must happen inside
        // the block, as ".\morvex.ini" is found through the working folder.
        windows_test::WorkingDirectoryGuard inside(working.path());
        folders = platform::settle_folders(
            platform::system_startup_sources("C:\\Program Files\\Morvex\\morvex.exe"));
    }
    EXPECT_EQ(folders.program_folder, "C:\\Program Files\\Morvex\\");
    EXPECT_EQ(folders.game_folder_text, c.game_folder);
    // The native prefix always ends in a backslash, also when the ini file's value does not.
    const bool needs_backslash = !c.game_folder.empty() && c.game_folder.back() != '\\';
    // For "C:\X" the text stays "C:\X" while the prefix becomes "C:\X\". An empty game folder
    // stays empty, as a lone backslash would mean the root of the current drive.
    EXPECT_EQ(folders.game_folder, c.game_folder + (needs_backslash ? "\\" : ""));
    EXPECT_EQ(ini_value(working.path() + "morvex.ini"), c.ini_afterwards);
}

const std::string kInstalled = "D:\\Games\\XWA\\XWingAlliance.exe";

// The ini value "C:\" has three characters and sends the search on to the registry, whose folder
// then replaces it in the ini file; "C:\X" has four and wins over the registry. The two failures
// differ in what they leave behind: with no registry value an empty entry is written, but with a
// value that is not text the ini file is left as it was, so the entry stays absent or keeps "C:\".
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFolders,
    testing::Values(StartupCase{"NoIniFileRegistryIn32BitView",
                                std::nullopt,
                                {{RegistryView::Bits32, "REG_SZ", kInstalled}},
                                "D:\\Games\\XWA\\",
                                "D:\\Games\\XWA\\"},
                    StartupCase{"NoIniFileRegistryIn64BitView",
                                std::nullopt,
                                {{RegistryView::Bits64, "REG_EXPAND_SZ", kInstalled}},
                                "D:\\Games\\XWA\\",
                                "D:\\Games\\XWA\\"},
                    StartupCase{"NoIniFileNoRegistry", std::nullopt, {}, "", ""},
                    StartupCase{"NoIniFileRegistryNotText",
                                std::nullopt,
                                {{RegistryView::Bits32, "REG_DWORD", "1"}},
                                "",
                                kMissing},
                    StartupCase{"IniDriveRootAsksTheRegistry",
                                "[Folders]\r\nXWingAlliance=C:\\\r\n",
                                {{RegistryView::Bits32, "REG_SZ", kInstalled}},
                                "D:\\Games\\XWA\\",
                                "D:\\Games\\XWA\\"},
                    StartupCase{"IniOfFourCharactersIsUsedAsItStands",
                                "[Folders]\r\nXWingAlliance=C:\\X\r\n",
                                {{RegistryView::Bits32, "REG_SZ", kInstalled}},
                                "C:\\X",
                                "C:\\X"},
                    StartupCase{"IniDriveRootRegistryNotTextLeavesTheIniAlone",
                                "[Folders]\r\nXWingAlliance=C:\\\r\n",
                                {{RegistryView::Bits32, "REG_BINARY", "00"}},
                                "",
                                "C:\\"}),
    [](const testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

}  // namespace
