// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli demo-game DIR, run as a process.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "library/container/container.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::CliRun;
using testing::ScratchFolder;

// Runs the command as a separate process in a scratch folder and judges it by its exit code, its
// two output streams and the files it leaves. The first test writes a game folder and, outside
// Windows, writes it a second time over itself. The parameterised test feeds it command lines that
// must fail: 2 for a wrong number of folders, 1 for a folder that cannot be made.
TEST(CliDemoGame, WritesTheGameFolder) {
    ScratchFolder folder;
    const std::string game = folder.file("game");
    const CliRun run = testing::run_cli({"demo-game", game}, folder.path());
    // Stops the test here on failure, since the checks below read files this run should have
    // written.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(game), std::string::npos) << run.out;
    EXPECT_TRUE(identify_kind(LibraryKind::Hull, game + "/Resdata/HULLDEMO.DAT"));
    EXPECT_TRUE(identify_kind(LibraryKind::Mission, game + "/Resdata/MISSDEMO.DAT"));
    // 22 characters are the whole first line: 7 for Resdata, 1 backslash, 12 for the file name,
    // then CR and LF.
    EXPECT_EQ(testing::slurp(game + "/resdata.txt").substr(0, 22), "Resdata\\HULLDEMO.DAT\r\n");
    EXPECT_TRUE(std::filesystem::exists(game + "/Frontres/Sigilmarks/licon.bmp"));
    EXPECT_EQ(testing::slurp(game + "/wineprefix/system.reg").substr(0, 24),
              "WINE REGISTRY Version 2\n");
#ifndef _WIN32
    // The prefix's drive X: is the game folder: the executable that system.reg names is there.
    EXPECT_TRUE(std::filesystem::equivalent(game + "/wineprefix/dosdevices/x:", game));
    EXPECT_TRUE(std::filesystem::exists(game + "/wineprefix/dosdevices/x:/xwingalliance.exe"));
    // Written again over itself, the folder stays as it was.
    const CliRun again = testing::run_cli({"demo-game", game}, folder.path());
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_TRUE(std::filesystem::equivalent(game + "/wineprefix/dosdevices/x:", game));
#endif
}

struct DemoGameFailure {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    std::string name;
    std::vector<std::string> args;  // "@" stands for a path below a plain file
    int exit_code;
};

class CliDemoGameFailure : public ::testing::TestWithParam<DemoGameFailure> {};

TEST_P(CliDemoGameFailure, EndsWithItsExitCode) {
    ScratchFolder folder;
    // A plain file cannot hold a folder, so a path below it fails.
    const std::string blocker = folder.file("plain-file");
    std::ofstream(blocker) << "not a folder";
    std::vector<std::string> args = {"demo-game"};
    for (const std::string& a : GetParam().args) {
        // Replaced at run time, because the scratch folder's path is not known when the table is
        // built.
        args.push_back(a == "@" ? blocker + "/game" : a);
    }
    const CliRun run = testing::run_cli(args, folder.path());
    EXPECT_EQ(run.exit_code, GetParam().exit_code);
    EXPECT_EQ(run.out, "");
    // Only the folder that cannot be made has a path to complain about.
    if (GetParam().exit_code == 1) {
        EXPECT_NE(run.err.find(blocker), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliDemoGameFailure,
                         ::testing::Values(DemoGameFailure{"NoFolder", {}, 2},
                                           DemoGameFailure{"TwoFolders", {"a", "b"}, 2},
                                           DemoGameFailure{"FolderBelowAFile", {"@"}, 1}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
