// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/file_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// Taken from the class so that the cases below stay on the window's edges if its size changes.
constexpr std::size_t kWindow = BinaryFile::kReadWindow;

// A file whose every byte tells its position, so a read from the wrong place shows.
Bytes numbered_bytes(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The i / 251 term breaks the repeat that i * 7 alone would have every 256 bytes: position
        // 0 gives 0, and position 256 gives 1792 + 1, which is 1 in the low byte.
        b[i] = std::uint8_t((i * 7 + i / 251) & 0xFF);
    }
    return b;
}

struct Read {
    std::uint64_t position;  // where to seek first
    std::size_t size;
    bool whole;  // false: the file ends before size bytes
};

// The reads of a case run in order on one open file, so each starts from whatever the read before
// it left buffered.
struct ReadAheadCase {
    // Also becomes the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::size_t file_size;
    std::vector<Read> reads;
};

class ReadAhead : public ::testing::TestWithParam<ReadAheadCase> {};

// A seek comes before every read, even where the position would already be right. A read that runs
// past the end must return false, and the next seek and read must still work on the same file.
TEST_P(ReadAhead, EveryReadGivesTheBytesAtItsPosition) {
    const ReadAheadCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("N.DAT");
    const Bytes file = numbered_bytes(c.file_size);
    testing::write_bytes(path, file);
    Result<BinaryFile> opened = BinaryFile::open(path, BinaryFile::Mode::Read);
    ASSERT_TRUE(opened) << opened.error();
    BinaryFile& f = *opened;
    for (std::size_t k = 0; k < c.reads.size(); ++k) {
        const Read& r = c.reads[k];
        SCOPED_TRACE("read " + std::to_string(k));
        ASSERT_TRUE(f.seek(r.position));
        // The filler makes bytes that the read never wrote stand out in the comparison.
        Bytes got(r.size, 0xEE);
        EXPECT_EQ(f.read_exact(got.data(), got.size()), r.whole);
        if (r.whole) {
            // Built only for whole reads: for 62 bytes at 990 in a file of 1000, the end iterator
            // would lie past the vector's end.
            const Bytes want(file.begin() + std::ptrdiff_t(r.position),
                             file.begin() + std::ptrdiff_t(r.position + r.size));
            EXPECT_EQ(got, want);
        }
    }
}

// Offsets are chosen around the window: 62 bytes from kWindow - 10 end at kWindow + 52, exactly
// where the next read starts. The backwards case returns to 2 * kWindow + 1, four bytes before its
// first read. Seeking to 5000 in a file of 1000 must succeed, and only the read there fails.
INSTANTIATE_TEST_SUITE_P(
    Reads, ReadAhead,
    ::testing::Values(
        ReadAheadCase{
            "SmallRecordsInOrder", 3 * kWindow, {{0, 62, true}, {62, 62, true}, {124, 1000, true}}},
        ReadAheadCase{"ReadAcrossTheWindowEdge",
                      3 * kWindow,
                      {{kWindow - 10, 62, true}, {kWindow + 52, 5, true}}},
        ReadAheadCase{"BackwardsIntoAnEarlierWindow",
                      3 * kWindow,
                      {{2 * kWindow + 5, 62, true}, {10, 62, true}, {2 * kWindow + 1, 8, true}}},
        ReadAheadCase{"LargeReadStraightThrough",
                      3 * kWindow,
                      {{3, 10, true}, {20, 2 * kWindow + 7, true}, {0, 20, true}}},
        ReadAheadCase{
            "ReadsGoOnWhereTheLastEnded", 2 * kWindow, {{0, 100, true}, {100, kWindow, true}}},
        ReadAheadCase{"ShortFileReadWhole", 50, {{0, 50, true}, {49, 1, true}}},
        ReadAheadCase{"PastTheEndIsRefused",
                      1000,
                      {{990, 62, false}, {0, 10, true}, {1000, 1, false}, {5000, 1, false}}},
        ReadAheadCase{"EmptyReadAnywhere", 100, {{100, 0, true}, {40, 0, true}, {40, 1, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the file's own position carries the reads across the window's edge, in pieces of 62 bytes.
TEST(ReadAhead, ReadsWithoutSeekingFollowOneAnother) {
    ScratchFolder folder;
    const std::string path = folder.file("N.DAT");
    const Bytes file = numbered_bytes(kWindow + 300);
    testing::write_bytes(path, file);
    Result<BinaryFile> f = BinaryFile::open(path, BinaryFile::Mode::Read);
    ASSERT_TRUE(f);
    Bytes got;
    Bytes piece(62);
    while (f->read_exact(piece.data(), piece.size())) {
        got.insert(got.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(got, Bytes(file.begin(), file.begin() + std::ptrdiff_t(got.size())));
    // Without this, a loop that stopped too early, say at the window's edge, would pass. The piece
    // that failed must be one that really reaches past the end of the file.
    EXPECT_GT(got.size() + piece.size(), file.size());
}

// The first read may have taken in more than its 10 bytes, so the move has to carry the logical
// position along: the next read must give bytes 10 to 19.
TEST(ReadAhead, AMovedFileKeepsReadingFromItsPlace) {
    ScratchFolder folder;
    const std::string path = folder.file("N.DAT");
    const Bytes file = numbered_bytes(500);
    testing::write_bytes(path, file);
    Result<BinaryFile> opened = BinaryFile::open(path, BinaryFile::Mode::Read);
    ASSERT_TRUE(opened);
    Bytes first(10);
    ASSERT_TRUE(opened->read_exact(first.data(), first.size()));
    BinaryFile moved = std::move(*opened);
    Bytes next(10);
    ASSERT_TRUE(moved.read_exact(next.data(), next.size()));
    EXPECT_EQ(next, Bytes(file.begin() + 10, file.begin() + 20));
}

}  // namespace
}  // namespace morvex
