// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/operations/number_use.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "library/container/container.h"
#include "library/container/dat_records.h"

namespace morvex {

// Checks whether numbers are already held in a library, either one number, giving the entry's
// ordinal, or many at once, giving an index into the list asked about. SHIP numbers are compared
// with group ids, other kinds' numbers with image ids inside one group. A library without the
// signature is not searched and yields nothing, just as when no entry matches.
std::optional<int> find_number_use(LibraryKind kind, const LockedLibrary& library,
                                   int stored_number, int except_ordinal) {
    if (!library.header.has_signature()) {
        return std::nullopt;
    }
    if (kind == LibraryKind::Ship) {
        for (std::size_t i = 0; i < library.groups.size(); ++i) {
            const int ordinal = int(i) + 1;
            // Skipping the excepted entry lets a picture keep its own number without clashing with
            // itself.
            if (ordinal != except_ordinal && library.groups[i].group_id == stored_number) {
                return ordinal;
            }
        }
        return std::nullopt;
    }
    const std::vector<WalkedEntry>& entries = library.entries;
    std::optional<std::uint16_t> group = created_group_id(kind);
    if (except_ordinal >= 1 && std::size_t(except_ordinal) <= entries.size()) {
        // The excepted entry's group replaces the kind's default, since a number only clashes
        // within a group. An ordinal past the end leaves the default.
        group = entries[std::size_t(except_ordinal - 1)].record.group_id;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int ordinal = int(i) + 1;
        const ImageRecord& r = entries[i].record;
        if (ordinal != except_ordinal && r.image_id == stored_number &&
            (!group || r.group_id == *group)) {
            return ordinal;
        }
    }
    return std::nullopt;
}

// Collects the held numbers into a set once, then probes it for each number asked, so the cost
// grows with records plus numbers, not their product. With 4800 held, asking for 4700 and 4800
// returns index 1. Numbers repeated within the list itself are not noticed.
std::optional<std::size_t> first_number_used(LibraryKind kind, const LockedLibrary& library,
                                             std::span<const int> stored_numbers) {
    if (!library.header.has_signature()) {
        return std::nullopt;
    }
    std::unordered_set<int> held;
    if (kind == LibraryKind::Ship) {
        for (const GroupRecord& group : library.groups) {
            held.insert(group.group_id);
        }
    } else {
        // No entry is excepted here, so the group is the one the kind creates; if it has none,
        // images of every group count.
        const std::optional<std::uint16_t> group = created_group_id(kind);
        for (const WalkedEntry& entry : library.entries) {
            if (!group || entry.record.group_id == *group) {
                held.insert(entry.record.image_id);
            }
        }
    }
    for (std::size_t i = 0; i < stored_numbers.size(); ++i) {
        if (held.count(stored_numbers[i]) != 0) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> find_number_use(LibraryKind kind, const std::string& library_path,
                                   int stored_number, int except_ordinal) {
    const Result<LockedLibrary> library = read_records(library_path);
    if (!library) {
        return std::nullopt;
    }
    // The records were read without a lock held for a later write, so the answer may be outdated
    // by then.
    return find_number_use(kind, *library, stored_number, except_ordinal);
}

std::string used_by_entry_text(int number, int ordinal) {
    return std::to_string(number) + " is already used by entry " + std::to_string(ordinal);
}

std::string used_in_library_text(int number, const std::string& library_path) {
    const std::size_t slash = library_path.find_last_of("\\/");
    // A path without a separator is already a bare file name and is used whole.
    const std::string name =
        slash == std::string::npos ? library_path : library_path.substr(slash + 1);
    return std::to_string(number) + " is already used in " + name;
}

}  // namespace morvex
