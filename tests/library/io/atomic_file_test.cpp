// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;
namespace fs = std::filesystem;

// Each call meets a different old state: no file, 4 bytes, then 100000 bytes. The last one
// replaces 100000 bytes with none, so empty contents must give an empty file and not count as
// nothing to do. The list of names at the end shows that no temporary file stayed behind.
TEST(ReplaceFileAtomically, WritesANewFileAndReplacesAnOldOne) {
    ScratchFolder folder;
    const std::string path = folder.file("resdata.txt");
    const Bytes first = {'a', 'b', '\r', '\n'};
    ASSERT_TRUE(replace_file_atomically(path, first).ok());
    EXPECT_EQ(testing::read_bytes(path), first);
    const Bytes second(100000, 'z');
    ASSERT_TRUE(replace_file_atomically(path, second).ok());
    EXPECT_EQ(testing::read_bytes(path), second);
    ASSERT_TRUE(replace_file_atomically(path, Bytes{}).ok());
    EXPECT_EQ(testing::read_bytes(path), Bytes{});
    EXPECT_EQ(folder.names(), std::vector<std::string>{"resdata.txt"});
}

// The fill's own write succeeds, so only the failure it returns can stop the replacement. Its
// message must come back unchanged, and the four 9s must reach neither x.dat nor a file left
// beside it.
TEST(ReplaceFileAtomically, AFailingFillLeavesTheOldContents) {
    ScratchFolder folder;
    const std::string path = folder.file("x.dat");
    const Bytes old = {1, 2, 3};
    testing::write_bytes(path, old);
    const Status s = replace_file_atomically(path, [](AtomicFileWriter& w) {
        const Status written = w.write(Bytes{9, 9, 9, 9});
        // EXPECT and not ASSERT: a fatal assertion returns void, which does not compile in a
        // lambda that returns a Status.
        EXPECT_TRUE(written.ok());
        return Status::failure("stopped half way");
    });
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "stopped half way");
    EXPECT_EQ(testing::read_bytes(path), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"x.dat"});
}

TEST(ReplaceFileAtomically, ADiskThatFillsUpLeavesTheOldContents) {
    if (!testing::kChildFileSizeLimit) {
        GTEST_SKIP() << "no file size limit for a child process here";
    }
    ScratchFolder folder;
    // Written here in the parent, before the limit is set, so only the replacement runs under it.
    const std::string path = folder.file("x.dat");
    const Bytes old(10, 4);
    testing::write_bytes(path, old);
    // The limit holds for the child alone. 100000 bytes cannot fit under 4096, so the write has to
    // fail; the child gives 0 for that expected failure and 1 if the replacement claims success.
    const int code = testing::run_in_child({.max_file_size = 4096}, [&] {
        return replace_file_atomically(path, Bytes(100000, 5)).ok() ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testing::read_bytes(path), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"x.dat"});
}

TEST(ReplaceFileAtomically, KeepsTheModeOfAReadOnlyFile) {
    ScratchFolder folder;
    const std::string path = folder.file("ro.dat");
    testing::write_bytes(path, Bytes{1});
    fs::permissions(path, fs::perms::owner_read);
    // On POSIX, renaming over a file needs write permission on its folder and not on the file, so
    // a read-only target can still be replaced.
    ASSERT_TRUE(replace_file_atomically(path, Bytes{2, 2}).ok());
    EXPECT_EQ(testing::read_bytes(path), (Bytes{2, 2}));
#ifdef _WIN32
    // Windows keeps one read-only attribute, not a mode.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
#else
    // An exact comparison: a new file left with default permissions would fail here even though
    // its contents are right.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read);
#endif
}

TEST(ReplaceFileAtomically, FailsWhereNoFileCanBeMade) {
    ScratchFolder folder;
    // The first path has no parent folder, and the second is itself a folder. Both errors must
    // name the path that was asked for.
    const std::vector<std::string> paths = {folder.file("missing/x.dat"), folder.path().string()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Status s = replace_file_atomically(path, Bytes{1});
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find(path), std::string::npos) << s.error();
    }
    // The missing parent must not have been created on the way to the failure.
    EXPECT_TRUE(folder.names().empty());
}

TEST(AtomicFileWriter, AbandonedWriterLeavesNothingBehind) {
    ScratchFolder folder;
    const std::string path = folder.file("x.dat");
    {
        // The inner block destroys the writer without a commit, so the check after it sees what
        // the destructor leaves.
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.open().ok());
        EXPECT_TRUE(fs::exists(writer.temporary_path()));
        // A rename works only within one file system, so the temporary file has to sit in the
        // target's own folder.
        EXPECT_EQ(fs::path(writer.temporary_path()).parent_path(), folder.path());
        ASSERT_TRUE(writer.write(Bytes{1, 2}).ok());
    }
    EXPECT_TRUE(folder.names().empty());
}

TEST(AtomicFileWriter, WritingBeforeOpeningFails) {
    ScratchFolder folder;
    AtomicFileWriter writer(folder.file("x.dat"));
    EXPECT_FALSE(writer.write(Bytes{1}).ok());
    EXPECT_FALSE(writer.commit().ok());
    EXPECT_TRUE(folder.names().empty());
}

#ifndef _WIN32
// A folder that takes no new file: the file in it is written in place. Permission bits do not
// stop root (tests/reliability covers that case with the immutable attribute).
class ReadOnlyFolder : public ::testing::Test {
  protected:
    // Leaves the folder writable, since the old file must be created first; a test that needs the
    // folder closed calls lock_folder() itself. A skip here also skips the test body, but
    // TearDown() still runs.
    void SetUp() override {
        if (::geteuid() == 0) {
            GTEST_SKIP() << "permission bits do not stop the superuser";
        }
        testing::write_bytes(path_, old_);
    }
    // Replaces the folder's whole mode. Read permission keeps its names listable and execute
    // permission keeps the files in it reachable; without write permission no name can be added,
    // removed or renamed.
    void lock_folder() {
        fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    // Gives the owner's rights back before folder_ is destroyed, because deleting files needs
    // write permission on their folder.
    void TearDown() override {
        fs::permissions(folder_.path(), fs::perms::owner_all, fs::perm_options::add);
    }

    // Must stay declared before path_, which is initialised from it.
    ScratchFolder folder_;
    const std::string path_ = folder_.file("shiplist.txt");
    // 300 bytes, so that the 200-byte limit used below falls inside the old contents.
    const Bytes old_ = Bytes(300, 'o');
};

TEST_F(ReadOnlyFolder, TheFileIsWrittenInPlace) {
    lock_folder();
    // Each pass overwrites the result of the one before: 300 bytes become 20, then 5000, then
    // none. The shrinking passes would show old bytes left after the new end, 280 of them in the
    // first.
    for (const Bytes& contents : {Bytes(20, 's'), Bytes(5000, 'l'), Bytes{}}) {
        AtomicFileWriter writer(path_);
        ASSERT_TRUE(writer.open().ok());
        EXPECT_TRUE(writer.writes_in_place());
        ASSERT_TRUE(writer.write(contents).ok());
        const Status committed = writer.commit();
        ASSERT_TRUE(committed.ok()) << committed.error();
        EXPECT_EQ(testing::read_bytes(path_), contents);
    }
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"shiplist.txt"});
}

// There is no temporary file to throw away here, so the ten bytes accepted by write() must not
// show in the target once the fill has failed.
TEST_F(ReadOnlyFolder, AnAbandonedWriteLeavesTheOldContents) {
    lock_folder();
    const Status s = replace_file_atomically(path_, [](AtomicFileWriter& w) {
        EXPECT_TRUE(w.write(Bytes(10, 'n')).ok());
        return Status::failure("stopped half way");
    });
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(testing::read_bytes(path_), old_);
}

TEST_F(ReadOnlyFolder, AWriteCutShortPutsTheOldBytesBack) {
    if (!testing::kChildFileSizeLimit) {
        GTEST_SKIP() << "no file size limit for a child process here";
    }
    lock_folder();
    // Longer and shorter new contents, both stopped by a limit inside the old file.
    for (const std::size_t size : {std::size_t(5000), std::size_t(250)}) {
        SCOPED_TRACE(size);
        // Both sizes go past byte 200, so the replacement must fail and the child gives 0. The old
        // bytes from 200 to 299 lie beyond what the child may write, so they survive only if the
        // file is not cut short before the new contents are in.
        const int code = testing::run_in_child({.max_file_size = 200}, [&] {
            return replace_file_atomically(path_, Bytes(size, 'n')).ok() ? 1 : 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(testing::read_bytes(path_), old_);
    }
}

// Neither way of writing is open: the folder takes no temporary file, and the target is either
// read-only or not there to be written in place.
TEST_F(ReadOnlyFolder, ANewFileOrAReadOnlyFileIsRefusedWithTheFolderNamed) {
    fs::permissions(path_, fs::perms::owner_read);
    lock_folder();
    for (const std::string& path : {path_, folder_.file("new.txt")}) {
        SCOPED_TRACE(path);
        const Status s = replace_file_atomically(path, Bytes{1});
        ASSERT_FALSE(s.ok());
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // the rest of the message free.
        EXPECT_EQ(s.error().rfind("Cannot create a new file beside \"" + path + "\"", 0), 0u)
            << s.error();
    }
    EXPECT_EQ(testing::read_bytes(path_), old_);
}

// The folder stays unlocked, so the default writer could replace this file, as
// KeepsTheModeOfAReadOnlyFile shows. With Refuse, open() itself must fail, before any temporary
// file is left in the folder.
TEST_F(ReadOnlyFolder, ARefusingWriterLeavesAReadOnlyFileInAWritableFolder) {
    fs::permissions(path_, fs::perms::owner_read);
    AtomicFileWriter writer(path_, ReadOnlyTarget::Refuse);
    const Status opened = writer.open();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(writer.failure_reason(), "Permission denied");
    EXPECT_EQ(testing::read_bytes(path_), old_);
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"shiplist.txt"});
}
#endif

}  // namespace
}  // namespace morvex
