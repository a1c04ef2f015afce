// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_data/game_executable.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "library/base/byte_order.h"
#include "library/io/file_io.h"

namespace morvex {
namespace {

namespace layout = executable_layout;

// unique_ptr calls this only for a non-null stream, so a failed open never reaches fclose. The
// result of fclose is dropped here, which is enough for reading; write_craft_tables closes its
// stream itself to see that result.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The file's length, or nothing when it cannot be found.
std::optional<long> file_length(std::FILE* f) {
    // This leaves the stream at its end, which disturbs no later step because read_at and write_at
    // seek to an absolute offset first.
    if (std::fseek(f, 0, SEEK_END) != 0) {
        return std::nullopt;
    }
    const long length = std::ftell(f);
    if (length < 0) {
        return std::nullopt;
    }
    return length;
}

// With an item size of 1, fread returns a byte count, so a read cut short by the end of the file
// counts as a failure.
bool read_at(std::FILE* f, std::uint32_t offset, void* into, std::size_t size) {
    return std::fseek(f, long(offset), SEEK_SET) == 0 && std::fread(into, 1, size, f) == size;
}

// The seek also keeps a stream opened for update valid: C requires a repositioning between a read
// and a following write. True may only mean that the bytes reached the stream's buffer, so the
// caller still has to flush.
bool write_at(std::FILE* f, std::uint32_t offset, const void* from, std::size_t size) {
    return std::fseek(f, long(offset), SEEK_SET) == 0 && std::fwrite(from, 1, size, f) == size;
}

// Reads the whole table in one go and decodes it afterwards, so a failed read leaves the caller's
// table untouched. Entry i comes from bytes 2 * i and 2 * i + 1.
template <std::size_t N>
bool read_table(std::FILE* f, const U16Table<N>& where, std::array<std::uint16_t, N>& table) {
    std::array<std::uint8_t, 2 * N> bytes{};
    if (!read_at(f, where.offset, bytes.data(), bytes.size())) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = read_u16(bytes.data() + 2 * i);
    }
    return true;
}

template <std::size_t N>
bool write_table(std::FILE* f, const U16Table<N>& where,
                 const std::array<std::uint16_t, N>& table) {
    std::array<std::uint8_t, 2 * N> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        write_u16(bytes.data() + 2 * i, table[i]);
    }
    return write_at(f, where.offset, bytes.data(), bytes.size());
}

bool read_byte(std::FILE* f, ByteField where, std::uint8_t& value) {
    return read_at(f, where.offset, &value, 1);
}

bool write_byte(std::FILE* f, ByteField where, std::uint8_t value) {
    return write_at(f, where.offset, &value, 1);
}

// The bytes that a patch changes, in the order it writes them.
bool read_patched_bytes(std::FILE* f, CraftTables& tables) {
    EnabledImageBytes& e = tables.enabled;
    return read_byte(f, layout::kBattleByte, e.battle) &&
           read_byte(f, layout::kMissionByte, e.mission) &&
           read_byte(f, layout::kSmallMissionByte, e.small_mission) &&
           read_table(f, layout::kHullTable, tables.hull) &&
           read_table(f, layout::kMapTable, tables.map);
}

// Must cover the same fields as read_patched_bytes, because write_craft_tables uses this function
// to put back what that one saved. The chain stops at the first failed write, leaving the later
// fields unwritten.
bool write_patched_bytes(std::FILE* f, const CraftTables& tables) {
    const EnabledImageBytes& e = tables.enabled;
    return write_byte(f, layout::kBattleByte, e.battle) &&
           write_byte(f, layout::kMissionByte, e.mission) &&
           write_byte(f, layout::kSmallMissionByte, e.small_mission) &&
           write_table(f, layout::kHullTable, tables.hull) &&
           write_table(f, layout::kMapTable, tables.map);
}

std::string not_version_202(const std::string& path) {
    return path + " is not version 2.02 of the game executable.";
}

}  // namespace

std::optional<std::uint16_t> CraftTables::hull_id(int craft) const {
    if (craft < 1 || craft > kCraftsWithHull) {
        return std::nullopt;
    }
    // Craft 1 is stored at index 0 and craft 71 at index 70; craft 72 has already been turned away
    // above.
    return hull[std::size_t(craft - 1)];
}

std::uint16_t CraftTables::map_id(int craft) const {
    if (craft < 1 || craft > kCraftCount) {
        return 0;
    }
    return map[std::size_t(craft - 1)];
}

// Turns the table round, from slot to craft into craft to slot. If entries 5 and 10 both hold 7,
// slots_[7] becomes 5 and then 10. Entries holding 0 or a number above 218 name no craft and are
// skipped.
ShipSlots::ShipSlots(const ShipSlotTable& table) {
    for (std::size_t i = 1; i <= table.size(); ++i) {
        const int craft = table[i - 1];
        if (craft >= 1 && craft <= kCraftCount) {
            slots_[std::size_t(craft)] = std::uint16_t(i);  // later entries win
        }
    }
}

int ShipSlots::slot(int craft) const {
    if (craft < 1 || craft > kCraftCount) {
        return 0;
    }
    // Real slots start at 1, so a 0 here can only mean that no entry names the craft.
    return slots_[std::size_t(craft)];
}

Result<GameExecutable> read_game_executable(const std::string& path) {
    File f(open_file_stream(path, "rb"));
    if (!f) {
        return Result<GameExecutable>::failure("Cannot open " + path + ".");
    }
    char mark[4] = {};
    // The mark is four characters without a terminating zero, hence memcmp over exactly that size
    // rather than a string comparison.
    if (!read_at(f.get(), layout::kVersionMarkOffset, mark, sizeof mark) ||
        std::memcmp(mark, layout::kVersionMark, sizeof mark) != 0) {
        return Result<GameExecutable>::failure(not_version_202(path));
    }
    const std::optional<long> length = file_length(f.get());
    // The minimum is 1768306 + 2 * 254 = 1768814 bytes, the end of the ship slot table; a file of
    // exactly that length passes.
    if (!length || *length < long(layout::kMinimumLength)) {
        return Result<GameExecutable>::failure(not_version_202(path));
    }
    GameExecutable exe;
    CraftTables& t = exe.tables;
    const bool read = read_byte(f.get(), layout::kBattleByte, t.enabled.battle) &&
                      read_byte(f.get(), layout::kMissionByte, t.enabled.mission) &&
                      read_byte(f.get(), layout::kSmallMissionByte, t.enabled.small_mission) &&
                      read_table(f.get(), layout::kShipSlotTable, exe.ship_slot_table) &&
                      read_table(f.get(), layout::kHullTable, t.hull) &&
                      read_table(f.get(), layout::kMapTable, t.map);
    if (!read) {
        return Result<GameExecutable>::failure("Cannot read the tables of " + path + ".");
    }
    return exe;
}

Status write_craft_tables(const std::string& path, const CraftTables& tables) {
    if (Status regular = refuse_unless_regular_file(path); !regular) {
        return regular;
    }
    File f(open_file_stream(path, "r+b"));
    if (!f) {
        return Status::failure("Cannot open " + path + " for writing.");
    }
    // Checked before any write, since writing past the end would lengthen the file instead of
    // failing.
    const std::optional<long> length = file_length(f.get());
    if (!length || *length < long(layout::kMinimumLength)) {
        return Status::failure(not_version_202(path) + " Nothing was written.");
    }
    // The current bytes have to be saved before the first write, as they are the only source for
    // undoing a partial one.
    CraftTables old;
    if (!read_patched_bytes(f.get(), old)) {
        return Status::failure("Cannot read " + path + ". Nothing was written.");
    }
    // Buffered writes can seem to succeed and fail only when flushed, so the flush counts as part
    // of the write and its failure also leads to the restoring below.
    const bool written = write_patched_bytes(f.get(), tables) && std::fflush(f.get()) == 0;
    if (!written) {
        // A write that failed part way (a full disk) may have changed some of the bytes: the
        // old ones go back, so that the tables never mix old and new numbers.
        if (write_patched_bytes(f.get(), old)) {
            std::fflush(f.get());
        }
    }
    // release() gives up ownership so that FileCloser does not close the stream a second time. The
    // close is checked because it too can report a write error.
    const bool closed = std::fclose(f.release()) == 0;
    // A failed write is reported as a failure even when the old bytes went back.
    if (!written || !closed) {
        return Status::failure("Cannot write " + path + ".");
    }
    return Status::success();
}

}  // namespace morvex
