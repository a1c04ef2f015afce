// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and patching the craft tables of the game executable, on synthetic executables.
#include "game_data/game_executable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

namespace layout = executable_layout;
using testing::Bytes;
using testing::read_bytes;
using testing::ScratchFolder;
using testing::write_bytes;

// Bytes that differ from place to place, so that a stray write shows.
Bytes noise(std::size_t length) {
    Bytes bytes(length);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < length; ++i) {
        // Unsigned arithmetic wraps by definition, and the start value is fixed, so the bytes are
        // the same in every run. The top byte is taken because the low bits of such a generator
        // repeat after a short cycle.
        x = x * 1103515245u + 12345u;
        bytes[i] = std::uint8_t(x >> 24);
    }
    return bytes;
}

void put_u16(Bytes& bytes, std::uint32_t offset, std::uint16_t value) {
    // Low byte first: 0xABCD is stored as CD AB.
    bytes[offset] = std::uint8_t(value & 0xFF);
    bytes[offset + 1] = std::uint8_t(value >> 8);
}

// An executable of `length` bytes with `mark` at the version mark (as far as it fits) and
// table entry i of each table set to base + i.
Bytes executable(std::size_t length, std::string mark = "2.02") {
    Bytes bytes = noise(length);
    // The second condition cuts the mark where the file ends, which allows files that stop inside
    // or before it.
    for (std::size_t i = 0; i < mark.size() && layout::kVersionMarkOffset + i < length; ++i) {
        bytes[layout::kVersionMarkOffset + i] = std::uint8_t(mark[i]);
    }
    // Tables are filled in only when the file can hold all of them. A shorter file keeps noise in
    // their place, though it still gets as much of the mark as fits.
    if (length >= std::size_t(layout::kMinimumLength)) {
        // Entry 0 belongs to craft 1, so crafts 1 to 71 get the hull ids 4700 to 4770.
        for (std::uint16_t i = 0; i < 71; ++i) {
            put_u16(bytes, layout::kHullTable.offset + 2 * i, std::uint16_t(4700 + i));
        }
        for (std::uint16_t i = 0; i < 218; ++i) {
            put_u16(bytes, layout::kMapTable.offset + 2 * i, std::uint16_t(0x1100 + i));
        }
        for (std::uint16_t i = 0; i < 254; ++i) {
            // Zero names no craft. Noise left here could name one by chance.
            put_u16(bytes, layout::kShipSlotTable.offset + 2 * i, 0);
        }
        bytes[layout::kBattleByte.offset] = 7;
        bytes[layout::kMissionByte.offset] = 8;
        bytes[layout::kSmallMissionByte.offset] = 9;
    }
    return bytes;
}

// True when offset lies in one of the patched places.
bool patched(std::size_t offset) {
    const auto in = [offset](std::uint32_t start, std::size_t size) {
        return offset >= start && offset < start + size;
    };
    // The ship slots are missing from this list because they are read with the executable but are
    // not part of the CraftTables that get saved.
    return in(layout::kBattleByte.offset, 1) || in(layout::kMissionByte.offset, 1) ||
           in(layout::kSmallMissionByte.offset, 1) ||
           in(layout::kHullTable.offset, layout::kHullTable.byte_size) ||
           in(layout::kMapTable.offset, layout::kMapTable.byte_size);
}

// Each test gets a fresh folder and a path in it. Nothing is created at that path, so a test
// decides whether a file, a folder or nothing is there.
class GameExecutableTest : public ::testing::Test {
  protected:
    ScratchFolder dir_;
    std::string exe_path() const { return dir_.file("xwingalliance.exe"); }
};

TEST(GameExecutableLayout, AddsUp) {
    EXPECT_EQ(layout::kMinimumLength, 1768814u);
    // The patched bytes are three single enabled bytes, 71 hull ids and 218 map ids of two bytes
    // each: 3 + 142 + 436 = 581.
    EXPECT_EQ(layout::kPatchedByteCount, std::size_t(581));
    EXPECT_EQ(layout::kHullTable.end(), 1738392u);
    EXPECT_EQ(layout::kMapTable.end(), 1739918u);
}

// A whole file as bytes, and whether the reader must accept it.
struct VersionCase {
    const char* name;
    Bytes bytes;
    bool accepted;
};

class GameExecutableVersion : public GameExecutableTest,
                              public ::testing::WithParamInterface<VersionCase> {};

TEST_P(GameExecutableVersion, IsChecked) {
    const VersionCase& c = GetParam();
    write_bytes(exe_path(), c.bytes);
    const Result<GameExecutable> exe = read_game_executable(exe_path());
    EXPECT_EQ(exe.ok(), c.accepted);
    if (!c.accepted) {
        // A refusal has to name the file, whatever the reason for it.
        EXPECT_NE(exe.error().find(exe_path()), std::string::npos) << exe.error();
    }
}

// The shortest length that is accepted: the rows below refuse one byte less and accept 4096 more.
const std::size_t kFull = layout::kMinimumLength;

// The mark has to match byte for byte at its exact place. In the row that is one byte late, a zero
// byte comes first and "2.0" follows, so the four bytes read there differ. The last two rows carry
// the right mark but are too short, so the mark alone does not let a file through.
INSTANTIATE_TEST_SUITE_P(
    Files, GameExecutableVersion,
    ::testing::Values(
        VersionCase{"Version202", executable(kFull), true},
        VersionCase{"Version202LongerFile", executable(kFull + 4096), true},
        VersionCase{"Version201", executable(kFull, "2.01"), false},
        VersionCase{"Version202WithAComma", executable(kFull, "2,02"), false},
        VersionCase{"Version202OneByteLate", executable(kFull, std::string(1, '\0') + "2.0"),
                    false},
        VersionCase{"LowerCaseOrBlank", executable(kFull, "    "), false},
        VersionCase{"FileEndsInsideTheMark", executable(layout::kVersionMarkOffset + 3), false},
        VersionCase{"FileEndsBeforeTheMark", executable(1000), false},
        VersionCase{"EmptyFile", Bytes(), false},
        VersionCase{"Version202ButEndsAtTheMapTable", executable(layout::kMapTable.end()), false},
        VersionCase{"Version202ButOneByteShortOfTheShipSlots", executable(kFull - 1), false}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(GameExecutableTest, MissingOrFolderIsRefused) {
    EXPECT_FALSE(read_game_executable(exe_path()).ok());
    // A folder is a case of its own because some platforms let it be opened like a file and fail
    // only when it is read.
    ASSERT_TRUE(std::filesystem::create_directories(exe_path()));
    EXPECT_FALSE(read_game_executable(exe_path()).ok());
}

TEST_F(GameExecutableTest, ReadsEveryTableLittleEndian) {
    Bytes bytes = executable(layout::kMinimumLength);
    // The changed entries sit at the ends of their tables, where a wrong offset or count would
    // show. The two halves of 0xABCD differ, so reading them in the wrong order would give 0xCDAB.
    put_u16(bytes, layout::kHullTable.offset + 2 * 70, 0xABCD);  // craft 71
    put_u16(bytes, layout::kMapTable.offset + 2 * 217, 0x1234);  // craft 218
    put_u16(bytes, layout::kShipSlotTable.offset, 5);            // picture 20001
    put_u16(bytes, layout::kShipSlotTable.offset + 2 * 253, 0xFFFF);
    write_bytes(exe_path(), bytes);
    const Result<GameExecutable> exe = read_game_executable(exe_path());
    ASSERT_TRUE(exe.ok()) << exe.error();
    const CraftTables& t = exe->tables;
    EXPECT_EQ(t.enabled.battle, std::uint8_t(7));
    EXPECT_EQ(t.enabled.mission, std::uint8_t(8));
    EXPECT_EQ(t.enabled.small_mission, std::uint8_t(9));
    EXPECT_EQ(t.hull_id(1), std::optional<std::uint16_t>(4700));
    // Craft 70 is entry 69, hence 4700 + 69.
    EXPECT_EQ(t.hull_id(70), std::optional<std::uint16_t>(4769));
    EXPECT_EQ(t.hull_id(71), std::optional<std::uint16_t>(0xABCD));
    // A craft outside the hull table, 72 as well as 0, gives an empty value and not an id of 0.
    EXPECT_EQ(t.hull_id(72), std::optional<std::uint16_t>());
    EXPECT_EQ(t.hull_id(0), std::optional<std::uint16_t>());
    EXPECT_EQ(t.map_id(1), std::uint16_t(0x1100));
    EXPECT_EQ(t.map_id(218), std::uint16_t(0x1234));
    EXPECT_EQ(exe->ship_slot_table[0], std::uint16_t(5));
    // The table is handed over as stored, even with a number that names no craft; sorting those
    // out is left to ShipSlots.
    EXPECT_EQ(exe->ship_slot_table[253], std::uint16_t(0xFFFF));
}

struct SlotCase {
    const char* name;
    // A flat list read two at a time: {3, 5, 40, 5} says that entries 3 and 40 both name craft 5,
    // and the slot expected for craft 5 is 40.
    std::vector<int> entries;  // pairs: table entry i (1..254), craft
    int craft;
    int slot;
};

class GameExecutableShipSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(GameExecutableShipSlots, HighestEntryWins) {
    const SlotCase& c = GetParam();
    // The braces set all entries to zero, so only the pairs of the row name a craft.
    ShipSlotTable table{};
    for (std::size_t k = 0; k + 1 < c.entries.size(); k += 2) {
        table[std::size_t(c.entries[k] - 1)] = std::uint16_t(c.entries[k + 1]);
    }
    const ShipSlots ship_slots(table);
    EXPECT_EQ(ship_slots.slot(c.craft), c.slot);
    // The picture id is 20000 plus the slot, so a craft without a slot gives 20000 itself, while
    // real pictures start at 20001.
    EXPECT_EQ(ship_slots.ship_picture_id(c.craft), 20000 + c.slot);
}

// Numbers outside 1 to 218 must be ignored, not bent into range: 219 is looked up as craft 218 and
// 65535 as craft 1, and neither may find a slot.
INSTANTIATE_TEST_SUITE_P(
    Tables, GameExecutableShipSlots,
    ::testing::Values(SlotCase{"NoEntryNamesTheCraft", {}, 5, 0},
                      SlotCase{"OneEntry", {7, 5}, 5, 7},
                      SlotCase{"Entries3And40TheHighestWins", {3, 5, 40, 5}, 5, 40},
                      SlotCase{"HighestWinsInAnyListingOrder", {40, 5, 3, 5, 254, 5}, 5, 254},
                      SlotCase{"OtherCraftsDoNotCount", {3, 5, 40, 6}, 5, 3},
                      SlotCase{"Entry1IsPicture20001", {1, 9}, 9, 1},
                      SlotCase{"Craft218IsACraft", {100, 218}, 218, 100},
                      SlotCase{"Number219NamesNoCraft", {100, 219}, 218, 0},
                      SlotCase{"Number0NamesNoCraft", {100, 0}, 1, 0},
                      SlotCase{"Number65535NamesNoCraft", {100, 65535}, 1, 0},
                      SlotCase{"CraftOutside1To218HasNoSlot", {100, 5}, 0, 0}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST_F(GameExecutableTest, SaveChangesOnlyThePatchedBytes) {
    // The 100 bytes after the tables show whether the end of a longer file survives a save.
    const Bytes before = executable(layout::kMinimumLength + 100);
    write_bytes(exe_path(), before);
    Result<GameExecutable> exe = read_game_executable(exe_path());
    ASSERT_TRUE(exe.ok());
    CraftTables tables = exe->tables;
    tables.enabled = {0xB1, 0xB2, 0xB3};
    for (std::size_t i = 0; i < tables.hull.size(); ++i) {
        tables.hull[i] = std::uint16_t(0xA000 + i);
    }
    for (std::size_t i = 0; i < tables.map.size(); ++i) {
        tables.map[i] = std::uint16_t(0xC000 + i);
    }
    const Status saved = write_craft_tables(exe_path(), tables);
    ASSERT_TRUE(saved.ok()) << saved.error();

    const Bytes after = read_bytes(exe_path());
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) {
            // Each changed byte must lie in a patched place, so a write that strays by a single
            // byte is reported with its position.
            EXPECT_TRUE(patched(i)) << "byte " << i << " changed";
            ++changed;
        }
    }
    // Not all 581 patched bytes need to differ from before. With these values 363 do: the 3
    // enabled bytes, all 142 hull bytes and only the high byte of each of the 218 map ids, as
    // 0x1100 + i and 0xC000 + i share their low byte.
    EXPECT_TRUE(changed > 0 && changed <= 581) << changed;
    EXPECT_EQ(after[layout::kBattleByte.offset], std::uint8_t(0xB1));
    EXPECT_EQ(after[layout::kMissionByte.offset], std::uint8_t(0xB2));
    EXPECT_EQ(after[layout::kSmallMissionByte.offset], std::uint8_t(0xB3));

    const Result<GameExecutable> reread = read_game_executable(exe_path());
    ASSERT_TRUE(reread.ok());
    // Reading again shows that the writer and the reader agree on places and byte order, and that
    // the ship slots came through the save.
    EXPECT_TRUE(reread->tables == tables);
    EXPECT_TRUE(reread->ship_slot_table == exe->ship_slot_table);
}

// Saving what was just read counts as a success and gives back the same bytes, so a save without
// edits does no harm to the file.
TEST_F(GameExecutableTest, SaveOfUnchangedTablesLeavesTheFileAsItWas) {
    const Bytes before = executable(layout::kMinimumLength);
    write_bytes(exe_path(), before);
    const Result<GameExecutable> exe = read_game_executable(exe_path());
    ASSERT_TRUE(exe.ok());
    EXPECT_TRUE(write_craft_tables(exe_path(), exe->tables).ok());
    EXPECT_EQ(read_bytes(exe_path()), before);
}

// The states of the target path in which a save must fail: nothing there, a folder there, one byte
// short of the minimum, and cut off inside the map table.
enum class SaveSetup { Missing, Folder, Short, Cut };

class GameExecutableFailedSave : public GameExecutableTest,
                                 public ::testing::WithParamInterface<SaveSetup> {};

TEST_P(GameExecutableFailedSave, LeavesTheFileAlone) {
    const SaveSetup setup = GetParam();
    // Stays empty for the missing file and the folder. The later steps use that to tell whether
    // there is a file to write and compare.
    Bytes before;
    if (setup == SaveSetup::Folder) {
        ASSERT_TRUE(std::filesystem::create_directories(exe_path()));
    } else if (setup == SaveSetup::Short) {
        // Hull and map tables both fit in this file, yet the save must refuse it, because the
        // minimum length also covers the ship slots that follow.
        before = executable(layout::kMinimumLength - 1);
    } else if (setup == SaveSetup::Cut) {
        // The file ends after five map ids. A writer that patched as it went would change the hull
        // ids before it ran out of room, or lengthen the file.
        before = executable(layout::kMapTable.offset + 10);
    }
    if (!before.empty()) {
        write_bytes(exe_path(), before);
    }
    CraftTables tables;
    tables.hull.fill(0x5555);
    tables.map.fill(0x6666);
    const Status saved = write_craft_tables(exe_path(), tables);
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find(exe_path()), std::string::npos) << saved.error();
    if (setup == SaveSetup::Missing) {
        EXPECT_FALSE(std::filesystem::exists(exe_path()));  // never created
    }
    if (!before.empty()) {
        EXPECT_EQ(read_bytes(exe_path()), before);  // neither written nor extended
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, GameExecutableFailedSave,
                         ::testing::Values(SaveSetup::Missing, SaveSetup::Folder, SaveSetup::Short,
                                           SaveSetup::Cut),
                         [](const ::testing::TestParamInfo<SaveSetup>& info) {
                             switch (info.param) {
                                 case SaveSetup::Missing:
                                     return std::string("MissingFile");
                                 case SaveSetup::Folder:
                                     return std::string("AFolderInItsPlace");
                                 case SaveSetup::Short:
                                     return std::string("FileTooShortForTheTables");
                                 case SaveSetup::Cut:
                                     return std::string("FileCutBeforeTheMapTable");
                             }
                             // Reached only by a value outside the enumerators, but without it the
                             // function could end without returning a string.
                             return std::string();
                         });

}  // namespace
}  // namespace morvex
