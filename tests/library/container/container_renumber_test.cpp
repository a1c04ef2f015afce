// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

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

// Checks that renumbering changes the id fields it should and leaves the rest of the file as it
// was. Each test keeps the bytes from before the call, patches a copy by hand at the expected
// positions and compares the whole file with it, so a stray write or a changed length is caught.
// Images are matched by ordinal and old image id; ships by ordinal and old group id, with the
// group record and the image record matched separately. When nothing matches, the call still
// succeeds and reports NothingMatched.
Bytes three_hull_images() {
    return testing::one_group_library(
        1, 26000,
        {testing::test_entry(26000, 4700, 2, 2048), testing::test_entry(26000, 4700, 5, 2048),
         testing::test_entry(26000, 4900, 0, 2048)});
}

// Walks the raw bytes on its own, without the library's walker, so the expected position does not
// depend on the code under test. It skips the group records counted at offset 10, then steps 18
// plus the block length per entry. Ordinal 1 with one group gives 34 + 24 = 58. The records before
// the wanted one must be intact.
std::size_t record_offset(const Bytes& file, int ordinal) {
    std::size_t at = kHeaderSize + read_u16(&file[10]) * kGroupRecordSize;
    for (int i = 1; i < ordinal; ++i) {
        at += 18 + read_u32(&file[at + 14]);
    }
    return at;
}

// The ordinal and the old id must both match before a record changes.
struct RenumberCase {
    std::string name;
    int ordinal;
    std::uint16_t old_id;
    bool changes;
};

void PrintTo(const RenumberCase& c, std::ostream* os) {
    *os << c.name;
}

class RenumberImage : public ::testing::TestWithParam<RenumberCase> {};

TEST_P(RenumberImage, ChangesOnlyTheImageIdOfTheMatchingRecord) {
    const RenumberCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    const Bytes before = three_hull_images();
    testing::write_bytes(path, before);

    const Result<RenumberOutcome> outcome = renumber_image(path, c.ordinal, c.old_id, 5123);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(*outcome, c.changes ? RenumberOutcome::Changed : RenumberOutcome::NothingMatched);

    Bytes expected = before;
    if (c.changes) {
        // The image id is the two bytes at offset 12 of the record.
        write_u16(&expected[record_offset(before, c.ordinal) + 12], 5123);
    }
    // For the cases where nothing matches, this proves that the file was left untouched.
    EXPECT_EQ(testing::read_bytes(path), expected);
}

// The second case holds the same old id as the first, so a search by id alone would change the
// wrong record. The case with id 4900 at ordinal 1 shows that an id found elsewhere in the file is
// no match.
INSTANTIATE_TEST_SUITE_P(Cases, RenumberImage,
                         ::testing::Values(RenumberCase{"first", 1, 4700, true},
                                           // two entries share 4700: only the ordinal counts
                                           RenumberCase{"second_same_old_id", 2, 4700, true},
                                           RenumberCase{"last", 3, 4900, true},
                                           RenumberCase{"other_old_id", 1, 4900, false},
                                           RenumberCase{"ordinal_0", 0, 4700, false},
                                           RenumberCase{"ordinal_past_end", 4, 4700, false},
                                           RenumberCase{"ordinal_negative", -1, 4700, false}),
                         [](const auto& info) { return info.param.name; });

TEST(RenumberImageFailure, RefusesFilesThatAreNoLibrary) {
    ScratchFolder folder;
    const std::string path = folder.file("TEXT.DAT");
    Bytes text = three_hull_images();
    // Spoils the first signature byte and leaves the rest sound, so the signature is the one
    // reason to refuse the file.
    text[0] = 'X';
    testing::write_bytes(path, text);
    EXPECT_FALSE(renumber_image(path, 1, 4700, 1).ok());
    // The refusal must come before a write.
    EXPECT_EQ(testing::read_bytes(path), text);
    EXPECT_FALSE(renumber_image(folder.file("none.dat"), 1, 4700, 1).ok());
}

TEST(RenumberImageFailure, AnEntryPastTheEndIsNotWritten) {
    ScratchFolder folder;
    const std::string path = folder.file("CUT.DAT");
    Bytes file = three_hull_images();
    // 40 bytes still include the image id at offset 12, so the id could be read and would match.
    // The record is passed over because its 62 bytes are not all there.
    file.resize(record_offset(file, 3) + 40);  // the third record is cut short
    testing::write_bytes(path, file);
    const Result<RenumberOutcome> outcome = renumber_image(path, 3, 4900, 1);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, RenumberOutcome::NothingMatched);
    EXPECT_EQ(testing::read_bytes(path), file);
}

// A SHIP library of three groups, group n holding image n.
Bytes three_ships() {
    FileHeader h;
    h.kind_code = 3;
    h.group_count = 3;
    h.image_count = 3;
    // Three group records of 24 bytes each.
    h.group_block_length = 72;
    Bytes groups;
    Bytes area;
    for (std::uint16_t n = 1; n <= 3; ++n) {
        // Image n has n palette colours, so the three entries differ in size and a wrong step
        // misses the next record.
        const testing::TestEntry e = testing::test_entry(20000 + n, 1, n, 100, kFormatRowRun);
        GroupRecord g;
        g.group_id = 20000 + n;
        g.image_count = 1;
        // Offsets count from the start of the entry area, so this is taken before the entry is
        // appended. The first group gets 0 and the second gets the size of the first entry.
        g.data_offset = std::uint32_t(area.size());
        g.data_length = std::uint32_t(e.record.entry_size());
        testing::append(groups, g.serialize());
        testing::append_entry(area, e);
    }
    // Groups and entries are collected apart because the file holds the whole group table before
    // the first entry.
    Bytes file;
    testing::append(file, h.serialize());
    testing::append(file, groups);
    testing::append(file, area);
    return file;
}

struct ShipRenumberCase {
    std::string name;
    int ordinal;
    std::uint16_t old_group;
    // Which records change: the group record, the image record.
    bool group_changes;
    bool image_changes;
    // Spoil the file first: set the image record's group id of this ordinal (0: none).
    std::uint16_t image_group_before = 0;
};

void PrintTo(const ShipRenumberCase& c, std::ostream* os) {
    *os << c.name;
}

class RenumberShipGroup : public ::testing::TestWithParam<ShipRenumberCase> {};

TEST_P(RenumberShipGroup, ChangesTheGroupRecordAndTheImageRecordOfTheOrdinal) {
    const ShipRenumberCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    Bytes before = three_ships();
    if (c.image_group_before != 0) {
        // Offset 10 of the image record is its group id, so this makes the image disagree with its
        // group record.
        write_u16(&before[record_offset(before, c.ordinal) + 10], c.image_group_before);
    }
    testing::write_bytes(path, before);

    const Result<RenumberOutcome> outcome =
        renumber_ship_group(path, c.ordinal, c.old_group, 20500);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // One matching record is enough for the outcome to be Changed.
    const bool any = c.group_changes || c.image_changes;
    EXPECT_EQ(*outcome, any ? RenumberOutcome::Changed : RenumberOutcome::NothingMatched);

    Bytes expected = before;
    if (c.group_changes) {
        // The group id opens each 24-byte group record, so ordinal 3 is at 34 + 2 * 24 = 82.
        write_u16(&expected[34 + (c.ordinal - 1) * 24], 20500);
    }
    if (c.image_changes) {
        write_u16(&expected[record_offset(before, c.ordinal) + 10], 20500);
    }
    EXPECT_EQ(testing::read_bytes(path), expected);
}

// The last two cases set the image's group id to 20222 while the group record keeps 20002. Asking
// for 20002 changes the group record alone, and asking for 20222 changes the image record alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenumberShipGroup,
    ::testing::Values(ShipRenumberCase{"first", 1, 20001, true, true},
                      ShipRenumberCase{"third", 3, 20003, true, true},
                      ShipRenumberCase{"other_old_group", 2, 20003, false, false},
                      ShipRenumberCase{"ordinal_past_end", 4, 20003, false, false},
                      ShipRenumberCase{"image_record_differs", 2, 20002, true, false, 20222},
                      ShipRenumberCase{"only_image_record_matches", 2, 20222, false, true, 20222}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
