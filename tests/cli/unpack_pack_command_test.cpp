// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli unpack and pack as a user runs them: the demo game's libraries through a folder and
// back to the same bytes, the words they print, their usage errors and a refusal that leaves
// the library as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "tests/library/container_fixture.h"
#include "tests/support/file_bytes.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::ScratchFolder;

#ifdef MORVEX_HAVE_PNG

// Each test runs the program through run_cli in a scratch folder of its own and judges it by exit
// code, printed text and the bytes left on disk: 0 is success, 1 a refusal, 2 a usage error. The
// tests that need pictures first have the program write its demo game, then unpack and pack there.
// They are built only when MORVEX_HAVE_PNG is defined, while the usage test is built either way.
TEST(UnpackPackCommands, GiveEveryDemoLibraryItsOwnBytesBack) {
    ScratchFolder folder;
    const fs::path here = folder.path();
    ASSERT_EQ(testing::run_cli({"demo-game", (here / "game").string()}, here).exit_code, 0);
    for (const char* name :
         {"HULLDEMO.DAT", "MAPDEMO.DAT", "SHIPDEMO.DAT", "SHIPOLD.DAT", "MISSDEMO.DAT"}) {
        const std::string library = (here / "game" / "Resdata" / name).string();
        const std::string dir = (here / (std::string(name) + ".folder")).string();
        const CliRun unpacked = testing::run_cli({"unpack", library, dir}, here);
        // Pack reads the folder that unpack wrote, so a failure here ends the test and the
        // libraries after it are not tried.
        ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
        EXPECT_NE(unpacked.out.find("Unpacked "), std::string::npos) << unpacked.out;
        EXPECT_EQ(unpacked.err, "");
        const std::string copy = (here / (std::string(name) + ".packed")).string();
        const CliRun packed = testing::run_cli({"pack", dir, copy}, here);
        ASSERT_EQ(packed.exit_code, 0) << packed.err;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole libraries.
        EXPECT_TRUE(testing::read_bytes(copy) == testing::read_bytes(library)) << name;
    }
}

TEST(UnpackPackCommands, ARefusalNamesTheFileAndLeavesTheLibrary) {
    ScratchFolder folder;
    const fs::path here = folder.path();
    ASSERT_EQ(testing::run_cli({"demo-game", (here / "game").string()}, here).exit_code, 0);
    const std::string library = (here / "game" / "Resdata" / "HULLDEMO.DAT").string();
    const std::string dir = (here / "hull").string();
    ASSERT_EQ(testing::run_cli({"unpack", library, dir}, here).exit_code, 0);
    const testing::Bytes before = testing::read_bytes(library);
    // The copy is a readable picture under a bad name, so only the 250 in that name can cause the
    // refusal.
    fs::copy_file(here / "hull" / "hull_26000_200.png", here / "hull" / "hull_26000_250.png");
    const CliRun packed = testing::run_cli({"pack", dir, library}, here);
    EXPECT_EQ(packed.exit_code, 1);
    EXPECT_NE(packed.err.find("pack: hull_26000_250.png: 250 is no hull image id"),
              std::string::npos)
        << packed.err;
    EXPECT_NE(packed.err.find("is unchanged"), std::string::npos) << packed.err;
    EXPECT_TRUE(testing::read_bytes(library) == before);
}

#endif

TEST(UnpackPackCommands, WrongArgumentsAreUsageErrors) {
    ScratchFolder folder;
    // The rows lack a second path, lack it again for pack, give --format a 24, and end in --format
    // without its value.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"unpack", "ONE"},
             {"pack", "DIR"},
             {"pack", "--format", "24", "DIR", "FILE"},
             {"pack", "DIR", "FILE", "--format"},
         }) {
        const CliRun run = testing::run_cli(args, folder.path());
        EXPECT_EQ(run.exit_code, 2) << args[0] << " " << args[1];
    }
}

}  // namespace
}  // namespace morvex
