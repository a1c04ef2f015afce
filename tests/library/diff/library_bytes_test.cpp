// SPDX-License-Identifier: GPL-3.0-or-later
// A library read from bytes in memory is what read_entries reads of the same bytes in a file,
// sound or damaged.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/container/container.h"
#include "library/diff/library_bytes.h"
#include "tests/library/diff/diff_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::DiffLibrary;
using testing::ScratchFolder;

// Builds a library in memory, damages its bytes and reads them twice, from a file with
// read_entries and directly with parse_library_bytes. Both must succeed or both fail with the same
// error text; on success the contents are compared here, with the reason reading stopped. The
// damage patches fixed offsets, so it depends on the layout the test body builds. The size check
// is an ASSERT because the loop indexes both lists.
void expect_same_contents(const LibraryContents& a, const LibraryContents& b) {
    EXPECT_EQ(a.header, b.header);
    EXPECT_EQ(a.groups, b.groups);
    EXPECT_EQ(a.stopped_because, b.stopped_because);
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].record, b.entries[i].record) << i;
        EXPECT_EQ(a.entries[i].palette, b.entries[i].palette) << i;
        EXPECT_EQ(a.entries[i].pixels, b.entries[i].pixels) << i;
    }
}

struct BytesCase {
    const char* name;
    std::function<void(Bytes&)> damage;
};

// Lets GoogleTest print a case by its name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const BytesCase& c) {
    return out << c.name;
}

class LibraryBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(LibraryBytes, ReadAsTheFileReaderReadsThem) {
    DiffLibrary library = DiffLibrary::hull();
    // A second group without pictures. kFirstEntry counts two group records, so the offsets of the
    // damage depend on this line.
    library.groups.push_back(26001);
    Bytes bytes = library.bytes();
    GetParam().damage(bytes);
    ScratchFolder folder;
    const std::string path = folder.file("LIBRARY.DAT");
    testing::write_bytes(path, bytes);
    const Result<LibraryContents> from_file = read_entries(path);
    // The path is passed here too, so that an error text naming the source can match word for
    // word.
    const Result<LibraryContents> from_bytes = parse_library_bytes(bytes, path);
    ASSERT_EQ(from_file.ok(), from_bytes.ok()) << from_file.error() << from_bytes.error();
    if (!from_file) {
        EXPECT_EQ(from_bytes.error(), from_file.error());
        return;
    }
    expect_same_contents(*from_bytes, *from_file);
}

// Offsets into DiffLibrary::hull() with two groups: the header, two group records, then the
// first entry's record.
constexpr std::size_t kFirstEntry = kHeaderSize + 2 * kGroupRecordSize;

// CutInTheGroupRecords keeps 30 bytes after the header: one record of 24 and 6 bytes of the
// second. CutInTheLastEntry takes 100 of the last picture's 2048 pixel bytes.
const BytesCase kBytesCases[] = {
    {"Sound", [](Bytes&) {}},
    {"CutInTheLastEntry", [](Bytes& b) { b.resize(b.size() - 100); }},
    {"CutInTheGroupRecords", [](Bytes& b) { b.resize(kHeaderSize + 30); }},
    {"CutInTheHeader", [](Bytes& b) { b.resize(20); }},
    {"NoSignature", [](Bytes& b) { b[3] = 0; }},
    {"Empty", [](Bytes& b) { b.clear(); }},
    {"LengthsThatDoNotFit", [](Bytes& b) { b[kFirstEntry + 26] ^= 1; }},  // pixel offset
    {"MoreEntriesCountedThanThere", [](Bytes& b) { b[12] = 9; }},
    // A block longer than its picture can use: the bytes past it are never read.
    {"LongerBlock",
     [](Bytes& b) {
         ImageRecordBytes raw{};
         std::copy_n(b.begin() + kFirstEntry, raw.size(), raw.begin());
         ImageRecord r = ImageRecord::parse(raw);
         // Taken before the lengths grow, so it is where the entry ends in the bytes as they still
         // stand.
         const std::size_t entry_end = kFirstEntry + r.entry_size();
         constexpr std::uint32_t kMore = 64;
         // All three fields grow by the same 64, so the record still agrees with itself and with
         // the bytes inserted below.
         r.block_length += kMore;
         r.block_length_again += kMore;
         r.pixel_end_offset += kMore;
         const ImageRecordBytes changed = r.serialize();
         std::copy(changed.begin(), changed.end(), b.begin() + kFirstEntry);
         b.insert(b.begin() + std::ptrdiff_t(entry_end), kMore, 0xEE);
     }},
};

INSTANTIATE_TEST_SUITE_P(Diff, LibraryBytes, ::testing::ValuesIn(kBytesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvex
