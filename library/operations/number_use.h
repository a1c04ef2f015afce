// SPDX-License-Identifier: GPL-3.0-or-later
// A number is used once inside a library: the game keeps only the first image of each image
// id in a group (and only the first of two group records with one group id), so a second
// picture under a number already held vanishes in the game without a word.
//
// SHIP libraries hold one picture a group: their numbers are the group records' ids. The other
// kinds number the images of a group: their numbers are the image ids of the image records in
// that group.
//
// Plain C++: the library windows (caption edit, Add), morvex-cli (import, renumber) and the
// game folder check share it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "library/container/container.h"
#include "library/kinds/library_kinds.h"

namespace morvex {

// The 1-based ordinal of the first entry, other than except_ordinal (0: none), that holds the
// stored number. For SHIP, entry n is the n-th group record; for the other kinds, image
// entries of the same group as the entry except_ordinal (the kind's own group when none is
// excepted) are compared. Nothing when no other entry holds it or the library cannot be read
// (the write that follows then says why).
// This reads the library without its lock: for a suggestion before a change. The change
// itself checks again on the records it read under the lock (the overload below).
std::optional<int> find_number_use(LibraryKind kind, const std::string& library_path,
                                   int stored_number, int except_ordinal = 0);

// The same on the records a change read under its lock.
std::optional<int> find_number_use(LibraryKind kind, const LockedLibrary& library,
                                   int stored_number, int except_ordinal = 0);

// The first of the stored numbers that an entry of the library holds, as an index into
// stored_numbers: SHIP compares the group records, the other kinds the image entries of their
// own group. One walk of the records for all the numbers, however many they are (an import of
// many pictures into a large library). Nothing when the library holds none of them.
std::optional<std::size_t> first_number_used(LibraryKind kind, const LockedLibrary& library,
                                             std::span<const int> stored_numbers);

// "4700 is already used by entry 12": a renumbering refused.
std::string used_by_entry_text(int number, int ordinal);

// "4700 is already used in HULLDEMO.DAT": an Add refused (the file name without its folder).
std::string used_in_library_text(int number, const std::string& library_path);

}  // namespace morvex
