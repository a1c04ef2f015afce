// SPDX-License-Identifier: GPL-3.0-or-later
// The rollback journal of changes in place: a complete journal puts the old bytes back, one cut
// off while it was written or made for another file is removed and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/container/container.h"
#include "library/io/file_io.h"
#include "library/io/rollback_journal.h"
#include "tests/library/container_fixture.h"
#include "tests/library/ship_group_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;
namespace fs = std::filesystem;

Bytes numbered_bytes(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = std::uint8_t(i * 7 + 3);
    }
    return b;
}

// A change in place cut off by a kill: the journal is written, some of the ranges and more
// bytes at the end are changed, and nothing is finished. Returns the journal's path.
std::string interrupted_change(const std::string& path, const std::vector<ByteRange>& ranges,
                               const std::string& fallback_folder) {
    Result<BinaryFile> file = BinaryFile::open(path, BinaryFile::Mode::ReadWrite);
    EXPECT_TRUE(file) << file.error();
    Result<RollbackJournal> journal = RollbackJournal::write(path, *file, ranges, fallback_folder);
    EXPECT_TRUE(journal) << journal.error();
    const std::string journal_path = journal ? journal->path() : std::string();
    const Bytes junk(ranges.front().length, 0xEE);
    EXPECT_TRUE(file->seek(ranges.front().offset) && file->write_all(junk.data(), junk.size()));
    const Bytes tail(100, 0xAB);
    const std::uint64_t end = *file->size();
    EXPECT_TRUE(file->seek(end) && file->write_all(tail.data(), tail.size()) && file->close());
    return journal_path;
}

struct JournalFixture {
    ScratchFolder folder;
    std::string library = folder.file("LIB.DAT");
    std::string journals = folder.file("journals") + "/";
    Bytes old = numbered_bytes(300);
    std::vector<ByteRange> ranges{{10, 24}, {100, 62}};

    JournalFixture() {
        testing::write_bytes(library, old);
        set_journal_folder(journals);
    }
    ~JournalFixture() { set_journal_folder(""); }
};

TEST(RollbackJournal, ACompleteJournalPutsBackEveryOldByteAndTheOldLength) {
    JournalFixture f;
    const std::string journal = interrupted_change(f.library, f.ranges, f.journals);
    EXPECT_EQ(journal, journal_beside(f.library));
    ASSERT_NE(testing::read_bytes(f.library), f.old);

    const Result<Recovery> recovered = roll_back_interrupted_write(f.library);
    ASSERT_TRUE(recovered) << recovered.error();
    EXPECT_EQ(*recovered, Recovery::RolledBack);
    EXPECT_EQ(testing::read_bytes(f.library), f.old);
    EXPECT_FALSE(fs::exists(journal));
    // Nothing is left to do the second time.
    EXPECT_EQ(*roll_back_interrupted_write(f.library), Recovery::Nothing);
}

TEST(RollbackJournal, TheOldBytesAreReadFromTheJournalAfterTheFileChanged) {
    JournalFixture f;
    Result<BinaryFile> file = BinaryFile::open(f.library, BinaryFile::Mode::ReadWrite);
    ASSERT_TRUE(file);
    const ByteRange whole{0, f.old.size()};
    Result<RollbackJournal> journal =
        RollbackJournal::write(f.library, *file, std::span<const ByteRange>(&whole, 1), f.journals);
    ASSERT_TRUE(journal) << journal.error();
    const Bytes zeros(f.old.size(), 0);
    ASSERT_TRUE(file->seek(0) && file->write_all(zeros.data(), zeros.size()) && file->close());
    Bytes back(50);
    ASSERT_TRUE(journal->read_old(120, back.data(), back.size()));
    EXPECT_EQ(back, Bytes(f.old.begin() + 120, f.old.begin() + 170));
    EXPECT_FALSE(journal->read_old(290, back.data(), back.size()));  // past the range
    EXPECT_TRUE(journal->finish());
    EXPECT_FALSE(fs::exists(journal_beside(f.library)));
}

// A journal cut short anywhere, or with a byte changed, was never complete: the library had not
// been touched yet, so whatever it holds stays and the journal goes.
class DamagedJournal : public ::testing::TestWithParam<int> {};

TEST_P(DamagedJournal, IsRemovedAndChangesNothing) {
    JournalFixture f;
    const std::string journal = interrupted_change(f.library, f.ranges, f.journals);
    const Bytes changed = testing::read_bytes(f.library);
    Bytes bytes = testing::read_bytes(journal);
    const int cut = GetParam();
    if (cut >= 0) {
        bytes.resize(std::min<std::size_t>(bytes.size(), std::size_t(cut)));
    } else {
        bytes[bytes.size() / 2] ^= 1;  // a byte changed in the middle
    }
    testing::write_bytes(journal, bytes);

    const Result<Recovery> recovered = roll_back_interrupted_write(f.library);
    ASSERT_TRUE(recovered) << recovered.error();
    EXPECT_EQ(*recovered, Recovery::Nothing);
    EXPECT_EQ(testing::read_bytes(f.library), changed);
    EXPECT_FALSE(fs::exists(journal));
}

// Cut after nothing, inside the head, after the head, inside the first range's bytes, one byte
// before the end (the checksum); -1: a byte changed.
INSTANTIATE_TEST_SUITE_P(Cuts, DamagedJournal, ::testing::Values(0, 20, 48, 80, 173, -1));

TEST(RollbackJournal, AJournalOfAFileSinceReplacedIsRemovedAndChangesNothing) {
    JournalFixture f;
    const std::string journal = interrupted_change(f.library, f.ranges, f.journals);
    // Another file takes the library's name: another device and file number.
    const Bytes other = numbered_bytes(77);
    testing::write_bytes(f.folder.file("other.dat"), other);
    fs::rename(f.folder.file("other.dat"), f.library);

    const Result<Recovery> recovered = roll_back_interrupted_write(f.library);
    ASSERT_TRUE(recovered) << recovered.error();
    EXPECT_EQ(*recovered, Recovery::Nothing);
    EXPECT_EQ(testing::read_bytes(f.library), other);
    EXPECT_FALSE(fs::exists(journal));
}

TEST(RollbackJournal, AHardLinkedLibraryKeepsItsJournalInTheFolderWhereEveryNameFindsIt) {
    JournalFixture f;
    const std::string other_name = f.folder.file("OTHER.DAT");
    std::error_code ec;
    fs::create_hard_link(f.library, other_name, ec);
    if (ec || fs::hard_link_count(f.library) != 2) {
        GTEST_SKIP() << "no hard links here";
    }
    const std::string journal = interrupted_change(f.library, f.ranges, f.journals);
    EXPECT_EQ(fs::path(journal).parent_path(), fs::path(f.journals).parent_path());
    EXPECT_FALSE(fs::exists(journal_beside(f.library)));

    const Result<Recovery> recovered = roll_back_interrupted_write(other_name);
    ASSERT_TRUE(recovered) << recovered.error();
    EXPECT_EQ(*recovered, Recovery::RolledBack);
    EXPECT_EQ(testing::read_bytes(f.library), f.old);
    EXPECT_FALSE(fs::exists(journal));
}

TEST(RollbackJournal, ReadersAndWritersOfALibraryPutTheOldBytesBackFirst) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path));
    ASSERT_TRUE(testing::add(path, folder.file("SHIP.tmp"), 20001, testing::picture(4, 300, 1)));
    ASSERT_TRUE(testing::add(path, folder.file("SHIP.tmp"), 20002, testing::picture(5, 300, 2)));
    const Bytes old = testing::read_bytes(path);
    const std::vector<ByteRange> header{{0, kHeaderSize}, {kHeaderSize, kGroupRecordSize}};

    // A reader: the walk sees the old library.
    interrupted_change(path, header, folder.file("j") + "/");
    Result<EntryWalker> walker = EntryWalker::open(path);
    ASSERT_TRUE(walker) << walker.error();
    EXPECT_EQ(walker->header().group_count, 2);
    EXPECT_EQ(testing::read_bytes(path), old);

    // A writer: the renumbering finds the old library and changes it.
    interrupted_change(path, header, folder.file("j") + "/");
    const Result<RenumberOutcome> renumbered = renumber_ship_group(path, 2, 20002, 20010);
    ASSERT_TRUE(renumbered) << renumbered.error();
    EXPECT_EQ(*renumbered, RenumberOutcome::Changed);
    const Result<LockedLibrary> records = read_records(path);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->groups.size(), 2u);
    EXPECT_EQ(records->groups[1].group_id, 20010);
    EXPECT_EQ(records->entries[1].record.group_id, 20010);
    EXPECT_FALSE(fs::exists(journal_beside(path)));
}

}  // namespace
}  // namespace morvex
