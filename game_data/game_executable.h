// SPDX-License-Identifier: GPL-3.0-or-later
// The craft tables inside the game executable, xwingalliance.exe of version 2.02.
//
// Every location is a fixed byte offset from the start of the file; 16-bit values are
// little-endian. The preview reads them all once (read_game_executable) and writes back the
// three enabled-image bytes and the HULL and MAP number tables (write_craft_tables). The version
// mark and the ship slot table are only ever read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "library/base/result.h"
#include "library/container/dat_records.h"  // kShipGroupBase: ship picture id = 20000 + ship slot

namespace morvex {

// One byte of the executable.
struct ByteField {
    std::uint32_t offset;
};

// A run of Count little-endian 16-bit entries; entry 1 is the first.
template <std::size_t Count>
struct U16Table {
    std::uint32_t offset;
    static constexpr std::size_t count = Count;
    static constexpr std::size_t byte_size = 2 * Count;
    constexpr std::uint32_t end() const { return offset + std::uint32_t(byte_size); }
};

namespace executable_layout {

inline constexpr std::uint32_t kVersionMarkOffset = 1165598;
inline constexpr char kVersionMark[4] = {'2', '.', '0', '2'};
inline constexpr ByteField kMissionByte{1429870};
inline constexpr ByteField kSmallMissionByte{1429892};  // the "mission" byte
inline constexpr ByteField kBattleByte{1429917};
inline constexpr U16Table<71> kHullTable{1738250};
inline constexpr U16Table<218> kMapTable{1739482};
inline constexpr U16Table<254> kShipSlotTable{1768306};

// A game executable must reach at least this far to hold every table.
inline constexpr std::uint32_t kMinimumLength = kShipSlotTable.end();

// The bytes that a patch may change: three single bytes and the two number tables.
inline constexpr std::size_t kPatchedByteCount = 3 + kHullTable.byte_size + kMapTable.byte_size;

}  // namespace executable_layout

inline constexpr int kCraftCount = 218;     // crafts 1..218
inline constexpr int kCraftsWithHull = 71;  // crafts 1..71 have a HULL image id
inline constexpr int kShipSlotCount = 254;  // the SHIP library numbers: group 20000 + slot

using HullTable = std::array<std::uint16_t, executable_layout::kHullTable.count>;
using MapTable = std::array<std::uint16_t, executable_layout::kMapTable.count>;
using ShipSlotTable = std::array<std::uint16_t, executable_layout::kShipSlotTable.count>;

// The three enabled-image bytes, shown and edited by the preview.
struct EnabledImageBytes {
    std::uint8_t battle = 0;
    std::uint8_t mission = 0;
    std::uint8_t small_mission = 0;

    bool operator==(const EnabledImageBytes&) const = default;
};

// What a patch writes: the enabled-image bytes and the two number tables.
struct CraftTables {
    EnabledImageBytes enabled;
    HullTable hull{};
    MapTable map{};

    // The HULL image id of a craft; nothing for crafts past 71 (or outside 1..218).
    std::optional<std::uint16_t> hull_id(int craft) const;
    // The MAP image id of a craft 1..218 (0 outside).
    std::uint16_t map_id(int craft) const;

    bool operator==(const CraftTables&) const = default;
};

// The ship slot of each craft, from the ship slot table: entry i (1..254) names the craft that
// uses ship picture 20000 + i. When several entries name one craft, the highest i wins.
class ShipSlots {
  public:
    ShipSlots() = default;
    explicit ShipSlots(const ShipSlotTable& table);

    // 0 when the craft has no slot (or is outside 1..218).
    int slot(int craft) const;
    // 20000 + the craft's slot: the group id of its SHIP picture (20000 without a slot).
    int ship_picture_id(int craft) const { return kShipGroupBase + slot(craft); }

  private:
    std::array<std::uint16_t, kCraftCount + 1> slots_{};  // index = craft number
};

struct GameExecutable {
    CraftTables tables;
    ShipSlotTable ship_slot_table{};
};

// Reads the version mark and every table. Fails, naming the file, when it cannot be opened,
// does not carry "2.02" at the version mark, or is too short to hold every table: such a file
// is not version 2.02 of the game executable.
Result<GameExecutable> read_game_executable(const std::string& path);

// Writes the BATTLE, MISSION and mission bytes, then the HULL and MAP number tables, into an
// existing game executable, in that order, opening it once. Every write is checked and the file
// is flushed. Nothing is written to a file shorter than the tables reach, so the file's length
// never changes; no byte outside the patched ones changes. Fails with a message naming the file.
Status write_craft_tables(const std::string& path, const CraftTables& tables);

}  // namespace morvex
