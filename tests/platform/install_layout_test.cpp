// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/install_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include "scratch_folder.h"

namespace {

using platform::install_layout;
using platform::InstallLayout;
using platform_tests::EnvironmentGuard;
using platform_tests::ScratchFolder;

// A program folder of the case; the user's folders under the scratch folder.
struct LayoutCase {
    const char* name;
    const char* program_folder;  // relative to the scratch folder
    const char* installed_help;  // Help.txt written here, or nullptr
    bool installed;
};

// Each LayoutCase becomes one test of its own, so a failure names the case that broke.
class InstallLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The same four scratch locations serve both outcomes; whether the Help.txt exists in the expected
// place decides which branch of checks runs.
TEST_P(InstallLayoutTest, WritesBesideItselfUnlessInstalled) {
    const LayoutCase& c = GetParam();
    ScratchFolder scratch;
    // Both guards are declared after `scratch`, so they put the variables back before the folder
    // they point into is removed.
    EnvironmentGuard data("XDG_DATA_HOME", scratch / "data");
    EnvironmentGuard config("XDG_CONFIG_HOME", scratch / "config");
    scratch.make_folders(c.program_folder);
    if (c.installed_help != nullptr) {
        scratch.write(c.installed_help, "help");
    }
    // The trailing slash of the case is kept in `program`. The branch for a program that is not
    // installed compares folders with this exact string, so the slash matters.
    const std::string program = scratch / c.program_folder;
    const InstallLayout layout = install_layout(program, "Morvex 0.72b");
    EXPECT_EQ(layout.installed, c.installed);
    if (c.installed) {
        // For a program in usr/bin the data folder is its sibling usr/share/morvex, while the
        // title names a folder below each of the two user folders.
        EXPECT_EQ(layout.data_folder, (scratch / "usr/share/morvex/"));
        EXPECT_EQ(layout.working_folder, scratch / "data/Morvex 0.72b/");
        EXPECT_EQ(layout.ini_file, scratch / "config/Morvex 0.72b/morvex.ini");
        // Nothing in the test made these two folders, so finding them shows that install_layout
        // creates them.
        EXPECT_TRUE(std::filesystem::is_directory(layout.working_folder));
        EXPECT_TRUE(std::filesystem::is_directory(scratch / "config/Morvex 0.72b"));
    } else {
        EXPECT_EQ(layout.data_folder, program);
        EXPECT_EQ(layout.working_folder, program);
        EXPECT_EQ(layout.ini_file, ".\\morvex.ini");
        // The guards only name these folders, so they would exist only if the call had made them.
        EXPECT_FALSE(std::filesystem::exists(scratch / "data"));
        EXPECT_FALSE(std::filesystem::exists(scratch / "config"));
    }
}

// Three cases share usr/bin/ and differ only in the help file: usr/share/morvex/Help.txt gives
// true, no file or one under usr/share/other gives false. BuildFolder has its help beside the
// program, which does not count as installed either.
INSTANTIATE_TEST_SUITE_P(
    Folders, InstallLayoutTest,
    ::testing::Values(LayoutCase{"Installed", "usr/bin/", "usr/share/morvex/Help.txt", true},
                      LayoutCase{"BuildFolder", "build/shell/", "build/shell/Help.txt", false},
                      LayoutCase{"BinWithoutItsHelp", "usr/bin/", nullptr, false},
                      LayoutCase{"HelpOfAnotherProgram", "usr/bin/", "usr/share/other/Help.txt",
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The folders match the "Installed" case above, but with the three variables unset there is no
// place for the user's files, so the layout must report false.
TEST(InstallLayout, WithoutAHomeAnInstalledProgramStaysAsItIs) {
    ScratchFolder scratch;
    EnvironmentGuard data("XDG_DATA_HOME", std::nullopt);
    EnvironmentGuard config("XDG_CONFIG_HOME", std::nullopt);
    EnvironmentGuard home("HOME", std::nullopt);
    scratch.write("usr/share/morvex/Help.txt", "help");
    scratch.make_folders("usr/bin");
    EXPECT_FALSE(install_layout(scratch / "usr/bin/", "Morvex 0.72b").installed);
}

}  // namespace
#endif
