// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/number_use.h"

#include <cstdint>
#include <vector>

#include "library/container.h"
#include "library/dat_records.h"

namespace picture_rules {

// Looks for another entry that already holds a number, and words the message when one does. The
// path overload reads the records and hands them to the one that searches: group records for SHIP,
// image records of one group for the other kinds. Ordinals count from 1, so an excepted ordinal of
// 0 excludes nothing.
std::optional<int> findNumberUse(morvex::LibraryKind kind, const morvex::LockedLibrary& library,
                                 int storedNumber, int exceptOrdinal) {
    if (!library.header.has_signature()) {
        return std::nullopt;
    }
    if (kind == morvex::LibraryKind::Ship) {
        for (std::size_t i = 0; i < library.groups.size(); ++i) {
            const int ordinal = int(i) + 1;
            if (ordinal != exceptOrdinal && library.groups[i].group_id == storedNumber) {
                return ordinal;
            }
        }
        return std::nullopt;
    }
    const std::vector<morvex::WalkedEntry>& entries = library.entries;
    std::optional<std::uint16_t> group = morvex::created_group_id(kind);
    if (exceptOrdinal >= 1 && std::size_t(exceptOrdinal) <= entries.size()) {
        // When renumbering an entry, its own group is what counts, even if new pictures of the
        // kind would go into another.
        group = entries[std::size_t(exceptOrdinal - 1)].record.group_id;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int ordinal = int(i) + 1;
        const morvex::ImageRecord& r = entries[i].record;
        // Without a group to compare, an image id in any group counts as a use.
        if (ordinal != exceptOrdinal && r.image_id == storedNumber &&
            (!group || r.group_id == *group)) {
            return ordinal;
        }
    }
    return std::nullopt;
}

std::optional<int> findNumberUse(morvex::LibraryKind kind, const std::string& libraryPath,
                                 int storedNumber, int exceptOrdinal) {
    const morvex::Result<morvex::LockedLibrary> library = morvex::read_records(libraryPath);
    // An unreadable library gives the same answer as a free number, so an empty result doesn't
    // prove the number is free.
    if (!library) {
        return std::nullopt;
    }
    return findNumberUse(kind, *library, storedNumber, exceptOrdinal);
}

std::string usedByEntryText(int number, int ordinal) {
    return std::to_string(number) + " is already used by entry " + std::to_string(ordinal);
}

std::string usedInLibraryText(int number, const std::string& libraryPath) {
    const std::size_t slash = libraryPath.find_last_of("\\/");
    // Both separators are recognised, so "maps\A.DAT" and "maps/A.DAT" both give "A.DAT".
    const std::string name =
        slash == std::string::npos ? libraryPath : libraryPath.substr(slash + 1);
    return std::to_string(number) + " is already used in " + name;
}

}  // namespace picture_rules
