// SPDX-License-Identifier: GPL-3.0-or-later
// The writers' lock on a library file, and what the changes do while another writer holds it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "library/container/container.h"
#include "library/io/atomic_file.h"
#include "library/io/file_lock.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::ScratchFolder;

std::string new_hull(const ScratchFolder& folder) {
    const std::string path = folder.file("HULL.DAT");
    EXPECT_TRUE(create_empty_library(LibraryKind::Hull, path));
    return path;
}

NewImage small_image(std::uint16_t id) {
    NewImage image;
    image.width = 32;
    image.height = 32;
    image.group_id = kHullGroupId;
    image.image_id = id;
    image.palette = {make_colour(1, 2, 3)};
    image.pixels = Bytes(2048, 0);
    return image;
}

TEST(FileLock, ASecondWriterWaitsAndThenGivesUp) {
    ScratchFolder folder;
    const std::string path = new_hull(folder);
    Result<FileLock> first = FileLock::acquire(path);
    ASSERT_TRUE(first && first->held());

    const Result<FileLock> second = FileLock::acquire(path, 100ms);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "\"" + path + "\" is being changed by another program");

    first->release();
    EXPECT_TRUE(FileLock::acquire(path, 100ms));
}

TEST(FileLock, AWriterThatWaitsGetsTheLockWhenTheFirstLetsGo) {
    ScratchFolder folder;
    const std::string path = new_hull(folder);
    Result<FileLock> first = FileLock::acquire(path);
    ASSERT_TRUE(first);
    auto appended =
        std::async(std::launch::async, [&] { return append_image(path, small_image(4700)); });
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(read_entries(path)->entries.size(), 0u);  // still waiting
    first->release();
    EXPECT_TRUE(appended.get());
    EXPECT_EQ(read_entries(path)->entries.size(), 1u);
}

TEST(FileLock, AFileThatCannotBeOpenedGivesAnEmptyLock) {
    ScratchFolder folder;
    const Result<FileLock> lock = FileLock::acquire(folder.file("MISSING.DAT"), 100ms);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->held());
}

#ifndef _WIN32
// A rewrite renames a new file over the library while a second writer waits on the old one:
// the second writer then locks the new file, so a third still has to wait. (Windows renames
// nothing over a file that the lock holds open; a rewrite lets go of its lock first.)
TEST(FileLock, AWaitingWriterFollowsANewFileRenamedOverThePath) {
    ScratchFolder folder;
    const std::string path = new_hull(folder);
    Result<FileLock> first = FileLock::acquire(path);
    ASSERT_TRUE(first);
    auto second = std::async(std::launch::async, [&] { return FileLock::acquire(path, 3000ms); });
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(replace_file_atomically(path, Bytes(58, 1)));
    first->release();
    Result<FileLock> got = second.get();
    ASSERT_TRUE(got && got->held());
    EXPECT_FALSE(FileLock::acquire(path, 100ms));
}
#endif

TEST(FileLock, EveryChangeIsRefusedUnchangedWhileAnotherWriterHoldsTheLock) {
    ScratchFolder folder;
    const std::string hull = new_hull(folder);
    ASSERT_TRUE(append_image(hull, small_image(4700)));
    const std::string ship = folder.file("SHIP.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, ship));
    const Bytes hull_bytes = testing::read_bytes(hull);
    const Bytes ship_bytes = testing::read_bytes(ship);
    Result<FileLock> on_hull = FileLock::acquire(hull);
    Result<FileLock> on_ship = FileLock::acquire(ship);
    ASSERT_TRUE(on_hull && on_ship);

    const std::string busy = "\"" + hull + "\" is being changed by another program";
    const auto renumbered = renumber_image(hull, 1, 4700, 4800);
    EXPECT_EQ(renumbered.error(), busy);
    const Status appended = append_image(hull, small_image(4900));
    EXPECT_EQ(appended.error(), busy);
    const Status added =
        add_ship_group(ship, folder.file("SHIP.tmp"), 20001, {make_colour(0, 0, 0)}, {1, 1, 0});
    EXPECT_EQ(added.error(), "\"" + ship + "\" is being changed by another program");
    EXPECT_EQ(testing::read_bytes(hull), hull_bytes);
    EXPECT_EQ(testing::read_bytes(ship), ship_bytes);
}

// Temporary files named for a process that no longer runs are what a killed write left.
TEST(AtomicFileTemporaries, ThoseOfProcessesThatNoLongerRunGoAtTheNextWrite) {
    ScratchFolder folder;
    const std::string path = folder.file("OUT.BMP");
    testing::write_bytes(path, Bytes{1});
    // A process id past any the system hands out; a stale file of another target and a name
    // of another pattern stay.
    const std::string stale = path + ".999999999-1.tmp";
    const std::string other_file = folder.file("OTHER.BMP") + ".999999999-1.tmp";
    const std::string not_ours = path + ".backup.tmp";
    for (const std::string& name : {stale, other_file, not_ours}) {
        testing::write_bytes(name, Bytes{2});
    }
    ASSERT_TRUE(replace_file_atomically(path, Bytes{3}));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other_file));
    EXPECT_TRUE(std::filesystem::exists(not_ours));
    EXPECT_EQ(testing::read_bytes(path), Bytes{3});
}

}  // namespace
}  // namespace morvex
