// SPDX-License-Identifier: GPL-3.0-or-later
// Renumbering one entry with the kind's rules: what a caption edit in a library window writes
// and what morvex-cli renumber does. Numbers here are the stored ones (image id, or for SHIP
// the group id).
//
// The rules are those of Add (add_numbers): HULL and MAP multiples of 100 from 0
// to 65500, SHIP 20001 to 20254, BATTLE/MISSION the image ids of the picture kind that owns the
// entry's number now (a mission picture stays a mission picture). No other entry may hold the
// number already (number_use.h).
#pragma once

#include <optional>
#include <string>

#include "library/base/result.h"
#include "library/kinds/library_kinds.h"
#include "library/operations/picture_import.h"

namespace morvex {

enum class RenumberState {
    Changed,         // the entry holds the new number
    NothingMatched,  // no entry ordinal with the old number: the file is unchanged
    Refused,         // the kind's rules do not take the new number: unchanged
    NumberUsed,      // another entry holds the new number: unchanged
};

struct RenumberResult {
    RenumberState state = RenumberState::NothingMatched;
    int holder = 0;  // NumberUsed: the 1-based ordinal of the entry holding the number
};

// The numbers an entry that holds old_id now may take; for BATTLE/MISSION those of its
// picture kind (mission_pictures::kind_by_id).
AddNumbers renumber_numbers(LibraryKind kind, int old_id);

// Why the kind's rules refuse new_id for an entry holding old_id ("4750 is no hull image id:
// it must be 0 to 65500 in steps of 100", in stored numbers); nothing when they take it.
std::optional<std::string> renumber_refusal(LibraryKind kind, int old_id, int new_id);

// Gives entry ordinal (1-based; for SHIP the ordinal-th group and image) the number new_id in
// place of old_id when the kind's rules take it and no other entry holds it. Fails, the file
// unchanged, when the library cannot be written.
Result<RenumberResult> renumber_entry(LibraryKind kind, const std::string& path, int ordinal,
                                      int old_id, int new_id);

}  // namespace morvex
