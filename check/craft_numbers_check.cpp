// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/craft_numbers_check.h"

#include <array>
#include <iterator>
#include <map>
#include <vector>

#include "check/resdata_check.h"
#include "game_data/game_executable.h"
#include "library/base/byte_order.h"
#include "library/io/file_io.h"

namespace morvex::check {

namespace {

// Reads the picture numbers of each craft out of the game executable and compares them with the
// ids the listed libraries hold. check_craft_numbers drives it: read_craft_numbers fills the
// tables or gives nothing, check_id_steps tests the id sequence of a group with or without a
// table, and note_unheld collects the numbers that no library has. report_unheld then writes one
// warning a number, or a single folded one when a cause is given. `held` must be filled from the
// libraries before the call.
constexpr int kIdStep = 100;
// 64 << 20 is 67108864 bytes, the size limit handed to read_file_bytes.
constexpr std::uint64_t kLargestExecutable = 64u << 20;

// What the executable says of each craft, 1-based (index 0 unused); 0 where nothing.
struct CraftNumbers {
    // Stays 0 for crafts above kCraftsWithHull, which the later checks pass over as having no
    // number.
    std::array<std::uint16_t, kCraftCount + 1> hull{};
    std::array<std::uint16_t, kCraftCount + 1> map{};
    std::array<int, kCraftCount + 1> ship_slot{};
};

// Gives nothing when the file cannot be read, is too short or lacks the version mark, so a caller
// never sees half-filled tables.
std::optional<CraftNumbers> read_craft_numbers(const std::string& path) {
    namespace layout = executable_layout;
    const Result<std::vector<std::uint8_t>> bytes = read_file_bytes(path, kLargestExecutable);
    // The length is tested before the mark is compared, and the table reads below have no bounds
    // test of their own: kMinimumLength must reach past the mark and the tables.
    if (!bytes || bytes->size() < layout::kMinimumLength ||
        !std::equal(std::begin(layout::kVersionMark), std::end(layout::kVersionMark),
                    bytes->begin() + layout::kVersionMarkOffset)) {
        return std::nullopt;
    }
    const std::uint8_t* data = bytes->data();
    CraftNumbers numbers;
    for (int craft = 1; craft <= kCraftCount; ++craft) {
        if (craft <= kCraftsWithHull) {
            // Entries are two bytes wide and start with craft 1, so craft 3 is read at the table's
            // offset + 4.
            numbers.hull[std::size_t(craft)] =
                read_u16(data + layout::kHullTable.offset + 2 * (craft - 1));
        }
        numbers.map[std::size_t(craft)] =
            read_u16(data + layout::kMapTable.offset + 2 * (craft - 1));
    }
    // Entry i names the craft that uses ship picture 20000 + i; the highest entry wins.
    for (int slot = 1; slot <= kShipSlotCount; ++slot) {
        const int craft = read_u16(data + layout::kShipSlotTable.offset + 2 * (slot - 1));
        // The value comes from the file and becomes an array index, so anything outside 1 to
        // kCraftCount is passed over.
        if (craft >= 1 && craft <= kCraftCount) {
            numbers.ship_slot[std::size_t(craft)] = slot;
        }
    }
    return numbers;
}

// {4} gives "craft 4" and {4, 9} gives "crafts 4, 9".
std::string craft_list(const std::vector<int>& crafts) {
    std::string text = crafts.size() == 1 ? "craft " : "crafts ";
    for (std::size_t i = 0; i < crafts.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(crafts[i]);
    }
    return text;
}

// Warns when the group's ids are not 100, 200, 300, ... without a gap.
template <std::size_t N>
void check_id_steps(const char* what, std::uint16_t group, const HeldNumbers& held,
                    const std::array<std::uint16_t, N>* table, Findings& findings) {
    // The ids come in ascending order without duplicates, which the comparison by position below
    // depends on.
    const std::vector<std::uint16_t> ids = held.image_ids(group);
    std::size_t out = 0;
    // With ids 100, 200, 400 this stops at out = 2, as 400 is not 300. A group with no images ends
    // at once and counts as in step.
    while (out < ids.size() && ids[out] == kIdStep * (out + 1)) {
        ++out;
    }
    if (out == ids.size()) {
        return;
    }
    // at() finds the key, because the id was itself taken from held.images.
    const std::string holder = held.images.at({group, ids[out]});
    std::vector<int> crafts;
    // Without a table the loop does not run, and the warning names no crafts.
    for (std::size_t craft = 1; table != nullptr && craft < N; ++craft) {
        const int v = (*table)[craft];
        if (v == 0) {
            continue;
        }
        const std::size_t shown = std::size_t(v / kIdStep);  // the 3D renderer's, counted from 1
        // With ids 100, 200, 400, a craft naming 400 asks for the 4th of 3 images and is listed;
        // one naming 200 gets the 2nd, which is 200, and is not. The test for 0 comes first
        // because a value below 100 would otherwise index before the start.
        if (shown == 0 || shown > ids.size() || ids[shown - 1] != v) {
            crafts.push_back(int(craft));
        }
    }
    std::string text = std::string(what) + " id " + std::to_string(ids[out]) +
                       " is out of step: the game's " + what +
                       " ids must be 100, 200, 300, ... without a gap";
    if (!crafts.empty()) {
        text += "; the game would show another icon for " + craft_list(crafts);
    }
    findings.warning(holder, text);
}

// Crafts by the number they name that no listed library holds, in ascending number.
using Unheld = std::map<int, std::vector<int>>;

// The number 0 means that the executable names none, so it is not reported as missing.
void note_unheld(Unheld& unheld, int craft, int number, bool held) {
    if (number != 0 && !held) {
        unheld[number].push_back(craft);
    }
}

// The crafts' numbers in one warning, the first three crafts named.
void report_unheld_folded(const char* what, const std::string& exe, const Unheld& unheld,
                          const std::string& cause, Findings& findings) {
    // Turned round from number -> crafts, so that the crafts are counted and named in ascending
    // craft order.
    std::map<int, int> by_craft;  // craft -> its number
    for (const auto& [number, crafts] : unheld) {
        for (const int craft : crafts) {
            by_craft.emplace(craft, number);
        }
    }
    if (by_craft.empty()) {
        return;
    }
    constexpr std::size_t kNamed = 3;
    std::string cases;
    for (auto it = by_craft.begin(); it != by_craft.end(); ++it) {
        // Five crafts give three named cases and then ", ...".
        if (std::size_t(std::distance(by_craft.begin(), it)) == kNamed) {
            cases += ", ...";
            break;
        }
        cases += (cases.empty() ? "craft " : ", craft ") + std::to_string(it->first) + " " +
                 std::to_string(it->second);
    }
    const std::string count = std::to_string(by_craft.size());
    // Both forms open a parenthesis that the final warning call closes before the cause.
    const std::string text =
        by_craft.size() == 1
            ? "1 " + std::string(what) + " number of a craft is in no listed library (" + cases
            : count + " " + what + " numbers of crafts are in no listed library (" +
                  (by_craft.size() > kNamed ? "first: " : "") + cases;
    findings.warning(exe, text + "); " + cause);
}

void report_unheld(const char* what, const std::string& exe, const Unheld& unheld,
                   const std::string& cause, Findings& findings) {
    if (!cause.empty()) {
        report_unheld_folded(what, exe, unheld, cause, findings);
        return;
    }
    for (const auto& [number, crafts] : unheld) {
        findings.warning(exe, craft_list(crafts) + (crafts.size() == 1 ? " has " : " have ") +
                                  what + " number " + std::to_string(number) +
                                  ", which no listed library holds");
    }
}

}  // namespace

void check_craft_numbers(const std::string& folder, const HeldNumbers& held,
                         const std::string& cause, Findings& findings) {
    const std::string exe(kGameExecutable);
    const std::optional<std::string> path = find_in_game_folder(folder, exe);
    const std::optional<CraftNumbers> numbers =
        path ? read_craft_numbers(*path) : std::optional<CraftNumbers>();
    // No return yet: the id steps can be checked from the libraries alone, and only the crafts'
    // own numbers need the executable.
    if (!numbers) {
        findings.error(
            exe, path ? "not version 2.02 of the game executable" : "The file does not exist");
    }
    check_id_steps("HULL", kHullGroupId, held, numbers ? &numbers->hull : nullptr, findings);
    check_id_steps("MAP", kMapGroupId, held, numbers ? &numbers->map : nullptr, findings);
    if (!numbers) {
        return;
    }
    Unheld hull;
    Unheld map;
    Unheld ship;
    for (int craft = 1; craft <= kCraftCount; ++craft) {
        const auto c = std::size_t(craft);
        note_unheld(hull, craft, numbers->hull[c],
                    held.images.count({kHullGroupId, numbers->hull[c]}) != 0);
        note_unheld(map, craft, numbers->map[c],
                    held.images.count({kMapGroupId, numbers->map[c]}) != 0);
        // Slot 5 becomes kShipGroupBase + 5, while slot 0 stays 0 so that note_unheld skips it. It
        // is looked up among the groups, since a SHIP picture goes by its group id.
        const int group = numbers->ship_slot[c] == 0 ? 0 : kShipGroupBase + numbers->ship_slot[c];
        note_unheld(ship, craft, group, held.groups.count(std::uint16_t(group)) != 0);
    }
    report_unheld("HULL", exe, hull, cause, findings);
    report_unheld("MAP", exe, map, cause, findings);
    report_unheld("SHIP", exe, ship, cause, findings);
}

}  // namespace morvex::check
