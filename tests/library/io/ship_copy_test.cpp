// SPDX-License-Identifier: GPL-3.0-or-later
// Where the copy taken before a SHIP Add goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "library/io/ship_copy.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::ScratchFolder;

std::string folder_of(const std::filesystem::path& path) {
    return (path / "").string();
}

TEST(ShipCopy, GoesToTheProgramFolderWhenItTakesNewFiles) {
    ScratchFolder folder;
    const std::string program = folder_of(folder.path() / "program");
    std::filesystem::create_directories(program);
    const std::string data = folder_of(folder.path() / "data");

    EXPECT_EQ(ship_copy_path(program, data), program + "SHIP.tmp");
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_EQ(std::filesystem::directory_iterator(program), std::filesystem::directory_iterator());
}

// A program folder that takes no new file (here: one that is not there; for a user without
// write permission the same) sends the copy to the user's data folder, made when missing.
TEST(ShipCopy, GoesToTheUserDataFolderWhenTheProgramFolderTakesNone) {
    ScratchFolder folder;
    const std::string program = folder_of(folder.path() / "installed");
    const std::string data = folder_of(folder.path() / "data" / "Morvex 0.72b");

    EXPECT_EQ(ship_copy_path(program, data), data + "SHIP.tmp");
    EXPECT_TRUE(std::filesystem::is_directory(data));
}

#ifndef _WIN32
TEST(ShipCopy, TheUserDataFolderIsTheOneQtNames) {
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const std::string kept = old_xdg != nullptr ? old_xdg : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(user_data_folder("Morvex 0.72b"), "/data/home/Morvex 0.72b/");
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home != nullptr) {
        EXPECT_EQ(user_data_folder("Morvex 0.72b"),
                  std::string(home) + "/.local/share/Morvex 0.72b/");
    }
    if (old_xdg != nullptr) {
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    }
}
#endif

}  // namespace
}  // namespace morvex
