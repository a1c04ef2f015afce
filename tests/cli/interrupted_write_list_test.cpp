// SPDX-License-Identifier: GPL-3.0-or-later
// What `list` makes of a library that an interrupted write left behind: a complete journal is
// put back and said so; a ship group whose group record and image disagree is damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "library/base/byte_order.h"
#include "library/container/container.h"
#include "library/io/rollback_journal.h"
#include "picture_files.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::CliRun;
using testing::ScratchFolder;

TEST(ListAfterAnInterruptedWrite, PutsTheOldBytesBackAndSaysSo) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    testing::write_library(LibraryKind::Ship, path, {{180, 180, 20001, 1}, {180, 180, 20002, 1}});
    const CliRun before = testing::run_cli({"list", path}, folder.path());
    ASSERT_EQ(before.exit_code, 0) << before.err;
    const Bytes old = testing::read_bytes(path);
    {
        // A renumbering of group 2 killed between its two records.
        Result<BinaryFile> file = BinaryFile::open(path, BinaryFile::Mode::ReadWrite);
        ASSERT_TRUE(file);
        const std::uint64_t group = kHeaderSize + kGroupRecordSize;
        const std::vector<ByteRange> ranges{{group, kGroupRecordSize}};
        Result<RollbackJournal> journal =
            RollbackJournal::write(path, *file, ranges, folder.file("journals/"));
        ASSERT_TRUE(journal) << journal.error();
        std::array<std::uint8_t, 2> id{};
        write_u16(id.data(), 20200);
        ASSERT_TRUE(file->seek(group) && file->write_all(id.data(), id.size()) && file->close());
    }
    ASSERT_NE(testing::read_bytes(path), old);

    const CliRun run = testing::run_cli({"list", path}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, before.out);
    EXPECT_EQ(run.err,
              "list: \"" + path + "\" was rolled back to its state before an interrupted write\n");
    EXPECT_EQ(testing::read_bytes(path), old);
    EXPECT_FALSE(std::filesystem::exists(journal_beside(path)));
}

TEST(ListOfATornShipGroup, IsDamagedAndNamesBothNumbers) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    testing::write_library(LibraryKind::Ship, path, {{180, 180, 20001, 1}, {180, 180, 20002, 1}});
    // The second group record says 20200, its image still 20002.
    Bytes bytes = testing::read_bytes(path);
    write_u16(&bytes[kHeaderSize + kGroupRecordSize], 20200);
    testing::write_bytes(path, bytes);

    const CliRun run = testing::run_cli({"list", path}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "list: \"" + path +
                           "\" is damaged: its group record 2 holds group id 20200, its image "
                           "entry 2 group id 20002\n");
}

}  // namespace
}  // namespace morvex
