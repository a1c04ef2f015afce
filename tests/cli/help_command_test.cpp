// SPDX-License-Identifier: GPL-3.0-or-later
// What morvex-cli says of itself: --version, --help, help COMMAND, and the examples it gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::CliRun;
using testing::ScratchFolder;

// Runs the command-line program as a separate process and checks its exit code, standard output
// and standard error, with 0 expected for an answer and 2 for help on an unknown command. The last
// test takes the help at its word: example_of cuts the example out of a command's help, and the
// test then runs it. Those examples share one folder, so a later one can build on the files that
// an earlier one left.
TEST(CliAboutItself, VersionNamesTheReleaseAndTheLicence) {
    ScratchFolder folder;
    const CliRun run = testing::run_cli({"--version"}, folder.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("morvex-cli 0.72b\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("GPL-3.0-or-later"), std::string::npos) << run.out;
}

TEST(CliAboutItself, HelpListsEveryCommandAndTheExitCodesOnStandardOutput) {
    ScratchFolder folder;
    for (const char* ask : {"--help", "-h", "help"}) {
        const CliRun run = testing::run_cli({ask}, folder.path());
        ASSERT_EQ(run.exit_code, 0) << ask << run.err;
        EXPECT_EQ(run.err, "") << ask;
        for (const char* command : {"create", "identify", "list", "renumber", "demo-game", "export",
                                    "import", "check", "diff"}) {
            // The leading spaces and the trailing space pin a whole name in the list, so a longer
            // command that merely begins the same way doesn't count.
            EXPECT_NE(run.out.find(std::string("  morvex-cli ") + command + " "), std::string::npos)
                << ask << ": " << command;
        }
        EXPECT_NE(run.out.find("Exit codes: 0"), std::string::npos) << ask;
    }
}

TEST(CliAboutItself, HelpOfAnUnknownCommandIsAUsageError) {
    ScratchFolder folder;
    const CliRun run = testing::run_cli({"help", "nope"}, folder.path());
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no command \"nope\""), std::string::npos) << run.err;
}

// The words of the example that `help COMMAND` prints, after "morvex-cli".
std::vector<std::string> example_of(const std::string& command, const std::string& folder) {
    const CliRun run = testing::run_cli({"help", command}, folder);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string marker = "example:\n  morvex-cli ";
    const std::size_t at = run.out.find(marker);
    EXPECT_NE(at, std::string::npos) << run.out;
    if (at == std::string::npos) {
        return {};
    }
    // The example runs from the end of the marker to the next newline. Without a newline, find
    // gives npos, the count exceeds what is left and substr stops at the end of the output. Words
    // split on white space alone, so quotes in an example would not hold an argument together.
    std::istringstream line(run.out.substr(
        at + marker.size(), run.out.find('\n', at + marker.size()) - at - marker.size()));
    std::vector<std::string> words;
    for (std::string word; line >> word;) {
        words.push_back(word);
    }
    return words;
}

// Every example works, run in this order in a fresh folder, as a reader would try them.
TEST(CliAboutItself, EveryExampleWorksOnTheDemoGame) {
    ScratchFolder folder;
    const std::filesystem::path here = folder.path();
    std::vector<std::string> commands = {"demo-game", "create", "identify", "list", "renumber"};
#ifdef MORVEX_HAVE_PNG
    commands.insert(commands.end(), {"export", "import", "unpack", "pack"});
#endif
    commands.insert(commands.end(), {"check", "diff"});
    for (const std::string& command : commands) {
        std::vector<std::string> words = example_of(command, here.string());
        // An empty list has no front(), so a missing example has to end the test here.
        ASSERT_FALSE(words.empty()) << command;
        EXPECT_EQ(words.front(), command);
        // Relative paths are the reader's current folder: here, the scratch folder.
        for (std::string& word : words) {
            // The first word is the command, which for demo-game is spelt like the folder.
            // Comparing addresses leaves it alone and still turns a later demo-game into a path.
            if (word.rfind("demo-game/", 0) == 0 || word == "pictures" || word == "craft.png" ||
                word == "ship-folder" || (word == "demo-game" && &word != &words.front())) {
                word = (here / word).string();
            }
        }
        // craft.png comes from a picture that export has put in pictures. copy_file throws if it
        // is not there, so export must run before import.
        if (command == "import") {
            std::filesystem::copy_file(here / "pictures" / "hull_26000_200.png",
                                       here / "craft.png");
        }
        const CliRun run = testing::run_cli(words, here);
        EXPECT_EQ(run.exit_code, 0) << command << ": " << run.out << run.err;
    }
}

}  // namespace
}  // namespace morvex
