// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli diff with a folder that unpack wrote, taken as the library pack would write of it.
//
// These cases need the folder packer (library/folder) and morvex-cli unpack: until they are
// built, pack_folder_bytes fails with "not built yet" (or unpack is an unknown command) and the
// cases skip themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "tests/library/diff/diff_fixture.h"

namespace morvex {
namespace {

using testing::CliRun;
using testing::DiffLibrary;
using testing::ScratchFolder;

constexpr const char* kNotBuilt = "not built yet";

// The words of `unpack`'s usage line with KIND, the library and the folder put in: what its
// help says it takes, so that the case follows the command's own words. Empty when morvex-cli
// has no unpack yet.
std::vector<std::string> unpack_command(const std::string& library, const std::string& folder,
                                        const ScratchFolder& scratch) {
    const CliRun help = testing::run_cli({"help", "unpack"}, scratch.path());
    const std::string marker = "usage: morvex-cli unpack ";
    const std::size_t at = help.out.find(marker);
    if (help.exit_code != 0 || at == std::string::npos) {
        return {};
    }
    std::istringstream usage(
        help.out.substr(at + marker.size(), help.out.find('\n', at) - at - marker.size()));
    std::vector<std::string> words = {"unpack"};
    int paths = 0;
    for (std::string word; usage >> word;) {
        if (word.front() == '[') {
            continue;  // an option: not needed
        }
        if (word == "KIND") {
            words.push_back("hull");
        } else {
            words.push_back(paths++ == 0 ? library : folder);
        }
    }
    return words;
}

TEST(CliDiffFolder, AFolderThatCannotBePackedIsTrouble) {
    ScratchFolder scratch;
    const std::string library = scratch.file("HULL.DAT");
    testing::write_bytes(library, DiffLibrary::hull().bytes());
    const std::filesystem::path empty = scratch.path() / "empty";
    std::filesystem::create_directories(empty);
    const CliRun run = testing::run_cli({"diff", library, empty.string()}, scratch.path());
    if (run.err.find(kNotBuilt) != std::string::npos) {
        GTEST_SKIP() << "the folder packer is not built yet";
    }
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("diff: the folder \"" + empty.string() + "\" cannot be packed: "),
              std::string::npos)
        << run.err;
}

TEST(CliDiffFolder, AnUnpackedLibraryIsTheSameAndShowsWhatChanged) {
    ScratchFolder scratch;
    DiffLibrary hull = DiffLibrary::hull();
    const std::string library = scratch.file("HULL.DAT");
    testing::write_bytes(library, hull.bytes());
    const std::string folder = (scratch.path() / "unpacked").string();
    const std::vector<std::string> unpack = unpack_command(library, folder, scratch);
    if (unpack.empty()) {
        GTEST_SKIP() << "morvex-cli unpack is not built yet";
    }
    const CliRun unpacked = testing::run_cli(unpack, scratch.path());
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked.out << unpacked.err;

    const CliRun same = testing::run_cli({"diff", library, folder}, scratch.path());
    if (same.err.find(kNotBuilt) != std::string::npos) {
        GTEST_SKIP() << "the folder packer is not built yet";
    }
    EXPECT_EQ(same.exit_code, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "");

    testing::draw_over(hull.picture(4800), 37);
    const std::string changed = scratch.file("CHANGED.DAT");
    testing::write_bytes(changed, hull.bytes());
    const CliRun run = testing::run_cli({"diff", folder, changed}, scratch.path());
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.out, "changed hull_26000_4800: 37 pixels differ\n");
}

}  // namespace
}  // namespace morvex
