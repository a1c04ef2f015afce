// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "library/base/byte_order.h"
#include "library/container/container.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;
using testing::TestEntry;

// Writes small libraries to a scratch folder and reads them back through read_entries,
// visit_entries and EntryWalker, first well formed and then damaged. These three entries are the
// shared sample: they have 3, 0 and 256 palette colours, so their sizes differ and a wrong step
// between them shows. The damaged files are made by changing bytes in that sample, and each case
// states how many entries must still be listed. A damaged length ends the listing with a reason,
// while a file that cannot be opened or has a cut header is an error.
std::vector<TestEntry> three_entries() {
    return {testing::test_entry(26000, 4700, 3, 2048), testing::test_entry(26000, 4800, 0, 2048),
            testing::test_entry(26000, 4900, 256, 2048)};
}

// Comparing the whole record covers its lengths and ids too, not just the palette and pixels.
void expect_same_entry(const ImageEntry& got, const TestEntry& want) {
    EXPECT_EQ(got.record, want.record);
    EXPECT_EQ(got.palette, want.palette);
    EXPECT_EQ(got.pixels, want.pixels);
}

TEST(ReadEntries, GivesHeaderGroupsAndEveryEntryInFileOrder) {
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    const std::vector<TestEntry> entries = three_entries();
    testing::write_bytes(path, testing::one_group_library(1, 26000, entries));

    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok()) << contents.error();
    EXPECT_EQ(contents->header.kind_code, 1u);
    EXPECT_EQ(contents->header.image_count, 3);
    ASSERT_EQ(contents->groups.size(), 1u);
    EXPECT_EQ(contents->groups[0].group_id, 26000);
    ASSERT_EQ(contents->entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Adds the index to a failure message, because the comparison happens inside a helper that
        // does not know it.
        SCOPED_TRACE(i);
        expect_same_entry(contents->entries[i], entries[i]);
    }
    EXPECT_TRUE(contents->stopped_because.empty());
}

TEST(ReadEntries, PaletteEntriesAreRedGreenBlueWithTheTopByteZero) {
    ScratchFolder folder;
    const std::string path = folder.file("ONE.DAT");
    // One colour and four pixel bytes are enough, since the test is about the palette alone.
    TestEntry e = testing::test_entry(26000, 1, 1, 4);
    Bytes file = testing::one_group_library(1, 26000, {e});
    // The palette entry right after the record: red 0x11, green 0x22, blue 0x33.
    const std::size_t at = kHeaderSize + kGroupRecordSize + kImageRecordSize;
    // The position is 34 + 24 + 62 = 120. Red ends up in the lowest byte: 0x11 + (0x22 << 8) +
    // (0x33 << 16) = 0x00332211.
    file[at] = 0x11;
    file[at + 1] = 0x22;
    file[at + 2] = 0x33;
    testing::write_bytes(path, file);
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    ASSERT_EQ(contents->entries.size(), 1u);
    EXPECT_EQ(contents->entries[0].palette, Palette{0x00332211u});
}

TEST(ReadEntries, ReadsOnAfterTheGroupRecordsWhateverTheirCount) {
    // Two group records: the entries start at 34 + 48.
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    const TestEntry a = testing::test_entry(20001, 1, 2, 10, kFormatRowRun);
    const TestEntry b = testing::test_entry(20002, 1, 5, 30, kFormatRowRun);
    // Built by hand because the fixture's helper makes libraries with a single group. The counts
    // must agree with what is appended, and both group records must come before the first entry.
    FileHeader h;
    h.kind_code = 3;
    h.group_count = 2;
    h.image_count = 2;
    Bytes file;
    testing::append(file, h.serialize());
    GroupRecord g1;
    g1.group_id = 20001;
    GroupRecord g2;
    g2.group_id = 20002;
    testing::append(file, g1.serialize());
    testing::append(file, g2.serialize());
    testing::append_entry(file, a);
    testing::append_entry(file, b);
    testing::write_bytes(path, file);

    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    ASSERT_EQ(contents->groups.size(), 2u);
    EXPECT_EQ(contents->groups[1].group_id, 20002);
    ASSERT_EQ(contents->entries.size(), 2u);
    expect_same_entry(contents->entries[0], a);
    expect_same_entry(contents->entries[1], b);
}

TEST(ReadEntries, FailsNamingTheFileWhenItCannotBeOpened) {
    ScratchFolder folder;
    const std::string path = folder.file("none.dat");
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_FALSE(contents.ok());
    // The message must contain the path, so that a user can tell which file failed.
    EXPECT_NE(contents.error().find(path), std::string::npos);
}

TEST(VisitEntries, StopsWhenTheVisitorSaysSo) {
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    testing::write_bytes(path, testing::one_group_library(1, 26000, three_entries()));
    std::vector<int> seen;
    // Starts with a marker text, so an empty string at the end proves that the visit itself
    // cleared it.
    std::string reason = "unset";
    const Result<FileHeader> header = visit_entries(
        path,
        [&](int ordinal, const ImageEntry& entry) {
            seen.push_back(ordinal);
            EXPECT_EQ(entry.record.image_id, 4600 + 100 * ordinal);
            // True for ordinal 1 and false for 2, so the second entry is still seen and the third
            // is not. Stopping by choice is no fault: the header comes back and the reason stays
            // empty.
            return ordinal < 2;
        },
        &reason);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->image_count, 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(reason, "");
}

TEST(EntryWalker, FindsEachNextRecordAtPositionPlus18PlusBlockLength) {
    ScratchFolder folder;
    const std::string path = folder.file("MIS.DAT");
    // Different sizes, so a wrong step lands inside another entry.
    const std::vector<TestEntry> entries = {
        testing::test_entry(15210, 10, 7, 333, kFormatRowRun),
        testing::test_entry(15210, 11, 0, 1, kFormatRowRun),
        testing::test_entry(15210, 12, 200, 5000, kFormatRowRun)};
    testing::write_bytes(path, testing::one_group_library(4, 15210, entries));

    Result<EntryWalker> walker = EntryWalker::open(path);
    ASSERT_TRUE(walker.ok()) << walker.error();
    // The header of 34 bytes and one group record of 24 bytes.
    EXPECT_EQ(walker->first_position(), 58u);
    std::uint64_t expected = 58;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<WalkedEntry> walked = walker->next();
        ASSERT_TRUE(walked.has_value());
        EXPECT_EQ(walked->ordinal, int(i + 1));
        EXPECT_EQ(walked->position, expected);
        EXPECT_EQ(walked->record, entries[i].record);
        // The block length counts from byte 18 of the record, so the 18 bytes before it are added.
        // A block length of 398 at position 58 puts the next record at 58 + 18 + 398 = 474.
        expected += 18 + entries[i].record.block_length;
    }
    // Running out of counted entries is the normal end, so no reason is given.
    EXPECT_FALSE(walker->next().has_value());
    EXPECT_TRUE(walker->stopped_because().empty());
}

TEST(EntryWalker, ReadsTheChosenEntrysPaletteAndPixelsOnly) {
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    const std::vector<TestEntry> entries = three_entries();
    testing::write_bytes(path, testing::one_group_library(1, 26000, entries));
    Result<EntryWalker> walker = EntryWalker::open(path);
    ASSERT_TRUE(walker.ok());
    // The data read belongs to the entry last returned by next(), so before the first call there
    // is nothing to read.
    EXPECT_FALSE(walker->read_palette_and_pixels().ok());  // nothing walked yet
    // The first entry is walked past without reading its data, which must not disturb the second.
    ASSERT_TRUE(walker->next());
    ASSERT_TRUE(walker->next());
    const Result<ImageEntry> second = walker->read_palette_and_pixels();
    ASSERT_TRUE(second.ok()) << second.error();
    expect_same_entry(*second, entries[1]);
    // Reading did not move the walk: the third entry comes next.
    const std::optional<WalkedEntry> third = walker->next();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->record.image_id, 4900);
    // Reading works again after the walk moves on, and it must give the new entry's data, not the
    // second's again.
    const Result<ImageEntry> third_data = walker->read_palette_and_pixels();
    ASSERT_TRUE(third_data.ok());
    expect_same_entry(*third_data, entries[2]);
}

TEST(EntryWalker, FailsOnAHeaderThatCannotBeReadInFull) {
    ScratchFolder folder;
    const std::string path = folder.file("SHORT.DAT");
    Bytes file = testing::one_group_library(1, 26000, {});
    // One byte short of the 34-byte header.
    file.resize(33);
    testing::write_bytes(path, file);
    EXPECT_FALSE(EntryWalker::open(path).ok());
    EXPECT_FALSE(read_entries(path).ok());
}

// Hostile files: lengths that do not fit end the listing; the entries before stay listed.
struct HostileCase {
    std::string name;
    // Changes the bytes of a sound library in place before it is written.
    std::function<void(Bytes&)> spoil;
    // How many leading entries must still be listed, from 0 to 3.
    std::size_t entries_listed;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::size_t kFirstRecord = kHeaderSize + kGroupRecordSize;

// Offset of the nth (0-based) entry's record in a file made from three_entries().
std::size_t record_at(std::size_t n) {
    // Positions come from the sample entries and not from the bytes being spoiled, so they stay
    // right after a length field has been overwritten. record_at(0) is the first record, at 58.
    const std::vector<TestEntry> entries = three_entries();
    std::size_t at = kFirstRecord;
    for (std::size_t i = 0; i < n; ++i) {
        at += entries[i].record.entry_size();
    }
    return at;
}

// Writes in place without growing the file, so four bytes must exist at that position.
void set_u32(Bytes& b, std::size_t at, std::uint32_t v) {
    write_u32(&b[at], v);
}
void set_u16(Bytes& b, std::size_t at, std::uint16_t v) {
    write_u16(&b[at], v);
}

// Header fields: group count at 10, image count at 12. Record fields: block length at 14, pixel
// offset at 26, colour count at 58. The expected number is the count of entries before the damaged
// one, or 3 where just the image count is too high.
std::vector<HostileCase> hostile_cases() {
    return {
        {"image_count_past_the_entries", [](Bytes& b) { set_u16(b, 12, 5); }, 3},
        {"image_count_65535", [](Bytes& b) { set_u16(b, 12, 0xFFFF); }, 3},
        {"group_count_past_the_file", [](Bytes& b) { set_u16(b, 10, 0xFFFF); }, 0},
        {"truncated_in_third_pixels", [](Bytes& b) { b.pop_back(); }, 2},
        {"truncated_in_third_record", [](Bytes& b) { b.resize(record_at(2) + 61); }, 2},
        {"truncated_after_second", [](Bytes& b) { b.resize(record_at(2)); }, 2},
        {"block_length_below_pixel_offset",
         [](Bytes& b) { set_u32(b, record_at(1) + 14, 44 + 3 * 0 - 1); }, 1},
        {"pixel_offset_not_after_palette", [](Bytes& b) { set_u32(b, record_at(1) + 26, 50); }, 1},
        {"colour_count_huge", [](Bytes& b) { set_u32(b, record_at(1) + 58, 0xFFFFFFFFu); }, 1},
        {"colour_count_wrapping_to_pixel_offset",
         [](Bytes& b) {
             // 3 * 0x55555556 is 0x100000002, which keeps only 2 in 32 bits. The check has to be
             // done in wider numbers, or the offset of 46 would look right.
             set_u32(b, record_at(1) + 58, 0x55555556u);  // 44 + 3 * it wraps to 46
             set_u32(b, record_at(1) + 26, 46);
         },
         1},
        {"block_length_huge", [](Bytes& b) { set_u32(b, record_at(0) + 14, 0xFFFFFFF0u); }, 0},
        {"block_length_one_past_the_end",
         [](Bytes& b) {
             // The subtraction gives the exact block length of the last entry, so the added 1
             // makes it reach a single byte past the file.
             const std::size_t at = record_at(2);
             set_u32(b, at + 14, std::uint32_t(b.size() - at - 18 + 1));
         },
         2},
        {"pixel_offset_huge_and_matching_colours",
         [](Bytes& b) {
             // These three fields agree with each other without wrapping: 3 * 0x50000000 + 44 =
             // 0xF000002C. Comparing the length with the bytes left in the file is what refuses
             // it, and that has to happen before a palette of that size is allocated.
             set_u32(b, record_at(2) + 58, 0x50000000u);
             set_u32(b, record_at(2) + 26, 0xF000002Cu);
             set_u32(b, record_at(2) + 14, 0xF000002Cu);
         },
         2},
    };
}

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, ListsTheEntriesBeforeTheFaultAndSaysWhy) {
    const HostileCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("BAD.DAT");
    Bytes file = testing::one_group_library(1, 26000, three_entries());
    c.spoil(file);
    testing::write_bytes(path, file);

    // In a child whose address space is limited, so a huge allocation fails loudly.
    testing::ChildLimits limits;
    // Where a memory limit cannot be used, the child still runs, just without one.
    if (testing::memory_limit_usable()) {
        limits.max_memory = 512ull << 20;
    }
    // The child hands back a single number, so 100 and 101 serve as failure codes; a listing here
    // has at most three entries.
    const int listed = testing::run_in_child(limits, [&] {
        const Result<LibraryContents> contents = read_entries(path);
        if (!contents.ok()) {
            return 100;
        }
        // The image count is the file's own claim, so a listing shorter than that must come with a
        // reason, and a full one with none.
        const bool complete = contents->entries.size() == contents->header.image_count;
        if (complete != contents->stopped_because.empty()) {
            return 101;  // an early stop must say why, a full listing must not
        }
        return int(contents->entries.size());
    });
    EXPECT_EQ(listed, int(c.entries_listed));

    // The child's contents are gone when it ends, so the file is read again here to compare the
    // surviving entries.
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    const std::vector<TestEntry> entries = three_entries();
    // Bounded by both counts, so a wrong listing length fails the check above and does not run
    // past the sample.
    for (std::size_t i = 0; i < contents->entries.size() && i < c.entries_listed; ++i) {
        expect_same_entry(contents->entries[i], entries[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileFile, ::testing::ValuesIn(hostile_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
