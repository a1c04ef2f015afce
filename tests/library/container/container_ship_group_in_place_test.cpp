// SPDX-License-Identifier: GPL-3.0-or-later
// Adding a ship group where no new file can take the library's place: a folder that takes no
// new file, a library with two names. The library is rewritten in place under a rollback journal
// of its old contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/container/container.h"
#include "tests/library/container_fixture.h"
#include "tests/library/ship_group_fixture.h"

#ifndef _WIN32
#include <unistd.h>

#include "tests/support/immutable_attribute.h"
#endif

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;
namespace fs = std::filesystem;

using testing::add;
using testing::Picture;
using testing::picture;

// A SHIP library of two groups, made by the normal path in a folder of its own.
Bytes two_group_library(ScratchFolder& folder) {
    const std::string path = folder.file("made.dat");
    EXPECT_TRUE(create_empty_library(LibraryKind::Ship, path).ok());
    EXPECT_TRUE(add(path, folder.file("made.tmp"), 20001, picture(4, 300, 1)).ok());
    EXPECT_TRUE(add(path, folder.file("made.tmp"), 20002, picture(9, 500, 2)).ok());
    return testing::read_bytes(path);
}

// What the normal path (new file beside, renamed over) makes of the library with one more
// group: the in-place rewrite must make the same bytes.
Bytes added_beside(ScratchFolder& folder, const Bytes& library, const Picture& p) {
    const std::string path = folder.file("beside.dat");
    testing::write_bytes(path, library);
    const Status s = add(path, folder.file("beside.tmp"), 20003, p);
    EXPECT_TRUE(s.ok()) << s.error();
    return testing::read_bytes(path);
}

#ifndef _WIN32
// A folder that takes no new file while the guard lives, its files still writable: for root,
// whom permission bits do not stop, the immutable attribute; for others, the permission bits.
class FolderTakingNoNewFile {
  public:
    explicit FolderTakingNoNewFile(std::string path) : path_(std::move(path)) {
        if (::geteuid() != 0) {
            fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
            made_ = true;
        } else {
            made_ = set_immutable(true);
        }
    }
    ~FolderTakingNoNewFile() {
        if (::geteuid() != 0) {
            fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add);
        } else if (made_) {
            set_immutable(false);
        }
    }
    FolderTakingNoNewFile(const FolderTakingNoNewFile&) = delete;
    FolderTakingNoNewFile& operator=(const FolderTakingNoNewFile&) = delete;

    bool made() const { return made_; }

  private:
    bool set_immutable(bool on) { return ::testing::set_immutable(path_, on); }

    std::string path_;
    bool made_ = false;
};

TEST(AddShipGroupInPlace, AFolderThatTakesNoNewFileHasTheLibraryRewrittenInPlace) {
    ScratchFolder folder;
    const Bytes library = two_group_library(folder);
    const Picture p = picture(7, 640, 3);
    const Bytes expected = added_beside(folder, library, p);
    const std::string game = folder.file("game");
    fs::create_directory(game);
    const std::string path = game + "/SHIP.DAT";
    testing::write_bytes(path, library);
    const std::string tmp = folder.file("SHIP.tmp");  // the user's data folder
    Status s = Status::success();
    {
        FolderTakingNoNewFile guard(game);
        if (!guard.made()) {
            GTEST_SKIP() << "this file system has no immutable attribute, and permission bits "
                            "do not stop root: no folder refusing new files can be made here";
        }
        // The guard holds: a new file beside the library is refused.
        ASSERT_EQ(std::fopen((game + "/probe").c_str(), "wb"), nullptr)
            << "the folder still takes new files";
        s = add(path, tmp, 20003, p);
    }
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(testing::read_bytes(path), expected);
    EXPECT_EQ(testing::read_bytes(tmp), library);
    EXPECT_EQ(fs::directory_iterator(game)->path().filename(), "SHIP.DAT");
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    EXPECT_EQ(contents->entries.size(), 3u);
    EXPECT_TRUE(contents->stopped_because.empty()) << contents->stopped_because;
}
#endif

// Each name of a library with two names sees the new picture; the two stay one file.
TEST(AddShipGroupInPlace, BothNamesOfAHardLinkedLibrarySeeTheNewPicture) {
    ScratchFolder folder;
    const Bytes library = two_group_library(folder);
    const Picture p = picture(200, 1500, 4);
    const Bytes expected = added_beside(folder, library, p);
    const std::string path = folder.file("SHIP.DAT");
    const std::string other = folder.file("other name.dat");
    testing::write_bytes(path, library);
    std::error_code ec;
    fs::create_hard_link(path, other, ec);
    if (ec) {
        GTEST_SKIP() << "no hard links here: " << ec.message();
    }
    if (fs::hard_link_count(path) != 2) {
        GTEST_SKIP() << "this file system does not tell how many names a file has (MinGW under "
                        "Wine reports 1), so a library of two names cannot be told apart here";
    }
    const Status s = add(path, folder.file("SHIP.tmp"), 20003, p);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(testing::read_bytes(path), expected);
    EXPECT_EQ(testing::read_bytes(other), expected);
    EXPECT_EQ(fs::hard_link_count(path), 2u);
    EXPECT_EQ(testing::read_bytes(folder.file("SHIP.tmp")), library);
}

// A write cut short part way through the in-place rewrite (a full disk): the old bytes are put
// back from the journal, under both names, and the message names the library.
TEST(AddShipGroupInPlace, AWriteCutShortInPlaceLeavesTheOldBytes) {
    if (!testing::kChildFileSizeLimit) {
        GTEST_SKIP() << "no file size limit for a child process here";
    }
    ScratchFolder folder;
    const Bytes library = two_group_library(folder);
    const std::string path = folder.file("SHIP.DAT");
    const std::string other = folder.file("other name.dat");
    testing::write_bytes(path, library);
    std::error_code ec;
    fs::create_hard_link(path, other, ec);
    if (ec) {
        GTEST_SKIP() << "no hard links here: " << ec.message();
    }
    if (fs::hard_link_count(path) != 2) {
        GTEST_SKIP() << "this file system does not tell how many names a file has (MinGW under "
                        "Wine reports 1), so a library of two names cannot be told apart here";
    }
    const Picture p = picture(20, 4000, 5);
    // Room for the copy and for part of the new library, not for all of it.
    const std::uint64_t limit = library.size() + 1000;
    const int code = testing::run_in_child({.max_file_size = limit}, [&] {
        const Status s = add(path, folder.file("SHIP.tmp"), 20003, p);
        if (s.ok()) {
            return 1;
        }
        return s.error().find(path) != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: reported success, 2: message names no file";
    EXPECT_EQ(testing::read_bytes(path), library);
    EXPECT_EQ(testing::read_bytes(other), library);
    EXPECT_EQ(fs::hard_link_count(path), 2u);
}

}  // namespace
}  // namespace morvex
