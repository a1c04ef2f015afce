// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of export, import and check: one line on a terminal's standard error, rewritten in
// place; nothing at all when standard error is a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "picture_files.h"

namespace morvex {
namespace {

using testing::CliRun;
using testing::ScratchFolder;
namespace fs = std::filesystem;

struct Job {
    std::string name;
    std::vector<std::string> args;  // with {LIB}, {OUT}, {GAME} and {BMP} in place of paths
    std::string progress;           // the last progress line on a terminal
};

void PrintTo(const Job& j, std::ostream* os) {
    *os << j.name;
}

// The paths of the job's arguments, made in the folder.
std::vector<std::string> arguments(const Job& job, const ScratchFolder& folder) {
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}, {32, 32, 26000, 4900}});
    const fs::path out = folder.path() / "out";
    fs::create_directories(out);
    const std::string bmp = folder.file("picture.bmp");
    testing::write_picture(bmp, testing::test_picture(32, 32));
    const fs::path game = folder.path() / "game";
    std::vector<std::string> args;
    for (const std::string& a : job.args) {
        if (a == "{GAME}") {
            EXPECT_EQ(testing::run_cli({"demo-game", game.string()}, folder.path()).exit_code, 0);
        }
        args.push_back(a == "{LIB}"    ? library
                       : a == "{OUT}"  ? out.string()
                       : a == "{BMP}"  ? bmp
                       : a == "{GAME}" ? game.string()
                                       : a);
    }
    return args;
}

class Progress : public ::testing::TestWithParam<Job> {};

TEST_P(Progress, NothingIsAddedWhenStandardErrorIsAFile) {
    ScratchFolder folder;
    const CliRun run = testing::run_cli(arguments(GetParam(), folder), folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

#ifndef _WIN32
// script(1) gives the program a terminal and copies what it shows.
TEST_P(Progress, ATerminalShowsTheCountOnOneLine) {
    if (std::system("script -V >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no script(1) here";
    }
    ScratchFolder folder;
    std::string command = testing::shell_quoted(MORVEX_CLI_PATH);
    for (const std::string& a : arguments(GetParam(), folder)) {
        command += " " + testing::shell_quoted(a);
    }
    const std::string shown = folder.file("shown.txt");
    const std::string line = "script -qec " + testing::shell_quoted(command + " >/dev/null") +
                             " /dev/null </dev/null >" + testing::shell_quoted(shown);
    ASSERT_EQ(std::system(line.c_str()), 0);
    const std::string text = testing::slurp(shown);
    EXPECT_NE(text.find("\r" + GetParam().progress), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;  // the line is wiped, not left
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Commands, Progress,
    ::testing::Values(
        Job{"Export", {"export", "hull", "{LIB}", "{OUT}"}, "export: 3 of 3 pictures"},
        Job{"ExportPng", {"export", "--png", "hull", "{LIB}", "{OUT}"}, "export: 3 of 3 pictures"},
        Job{"Import",
            {"import", "hull", "{LIB}", "{BMP}", "5000", "{BMP}", "5100"},
            "import: 2 of 2 pictures"},
        Job{"Check", {"check", "{GAME}"}, "check: 5 of 5 libraries"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
