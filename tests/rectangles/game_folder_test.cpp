// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/game_folder.h"

#include <gtest/gtest.h>

namespace sigilmark {
namespace {

using platform::RegistryOutcome;

// Checks how the game's folder is cut from a registry entry and how the sheet dialog's folder is
// built on it. The outcome decides first, and the text matters when a value was read.
struct FolderCase {
    const char* name;
    RegistryOutcome outcome;
    std::string text;
    std::string folder;
};

class GameFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(GameFolder, IsTheExecutablesFolderPart) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(game_folder_from_entry(platform::RegistryText{c.outcome, c.text}), c.folder);
}

// The cut comes after the last backslash or colon, whichever is later, and keeps that character:
// \\server\x:y.exe gives \\server\x:. A forward slash does not count. Missing gives an empty
// folder, but ReadError gives c:\.
INSTANTIATE_TEST_SUITE_P(
    Entries, GameFolder,
    ::testing::Values(FolderCase{"Path", RegistryOutcome::Value,
                                 "C:\\Games\\XWA\\XWingAlliance.exe", "C:\\Games\\XWA\\"},
                      FolderCase{"DriveOnly", RegistryOutcome::Value, "D:XWingAlliance.exe", "D:"},
                      FolderCase{"ColonAfterBackslash", RegistryOutcome::Value,
                                 "\\\\server\\x:y.exe", "\\\\server\\x:"},
                      FolderCase{"SlashIsNoSeparator", RegistryOutcome::Value,
                                 "C:\\Games/XWA/x.exe", "C:\\"},
                      FolderCase{"NameAlone", RegistryOutcome::Value, "XWingAlliance.exe", ""},
                      FolderCase{"Missing", RegistryOutcome::Missing, "", ""},
                      FolderCase{"ReadError", RegistryOutcome::ReadError, "", "c:\\"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder is simply put in front, so it must already end in its separator; an empty one leaves
// a relative path.
TEST(SheetDialogFolder, IsBelowTheGameFolder) {
    EXPECT_EQ(sheet_dialog_folder("C:\\XWA\\"), "C:\\XWA\\Frontres\\Sigilmarks\\");
    EXPECT_EQ(sheet_dialog_folder(""), "Frontres\\Sigilmarks\\");
}

}  // namespace
}  // namespace sigilmark
