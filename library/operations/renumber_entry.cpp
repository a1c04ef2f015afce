// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/operations/renumber_entry.h"

#include <cstdint>

#include "library/container/container.h"
#include "library/kinds/mission_picture_kinds.h"
#include "library/operations/number_use.h"

namespace morvex {

namespace {

// "battle picture" for "battle picture number".
std::string without_number(std::string_view what) {
    // Only the ending is cut, and only when text comes before it: a name that is just " number"
    // stays whole, so the sentence built from it never has an empty name.
    constexpr std::string_view kNumber = " number";
    if (what.size() > kNumber.size() && what.substr(what.size() - kNumber.size()) == kNumber) {
        what.remove_suffix(kNumber.size());
    }
    return std::string(what);
}

}  // namespace

AddNumbers renumber_numbers(LibraryKind kind, int old_id) {
    // The id held now picks the range: an entry at 2005 is a battle picture, so it may move only
    // within 2000 to 2099.
    const int width = kind == LibraryKind::Mission
                          ? mission_pictures::info(mission_pictures::kind_by_id(old_id)).width
                          : 0;
    // Every kind has numbers for its own pictures; BATTLE/MISSION's come by a kind's width.
    return *add_numbers(kind, width);
}

std::optional<std::string> renumber_refusal(LibraryKind kind, int old_id, int new_id) {
    const AddNumbers numbers = renumber_numbers(kind, old_id);
    // accepts() takes the number before the base is added, while new_id is a stored one, so the
    // base comes off first: for a battle picture 2100 becomes 100, past the last number 99, and is
    // refused.
    if (numbers.accepts(new_id - numbers.id_base)) {
        return std::nullopt;
    }
    std::string text = std::to_string(new_id) + " is no ";
    // With a base of 0 both numberings agree and the kind's own name fits. Otherwise the text
    // names the stored field, as in "2100 is no image id of a battle picture: it must be 2000 to
    // 2099".
    text += numbers.id_base == 0
                ? std::string(numbers.what)
                : std::string(numbers.stored) + " of a " + without_number(numbers.what);
    text += ": it must be " + std::to_string(numbers.stored_number(numbers.first)) + " to " +
            std::to_string(numbers.stored_number(numbers.last));
    if (numbers.step != 1) {
        text += " in steps of " + std::to_string(numbers.step);
    }
    return text;
}

Result<RenumberResult> renumber_entry(LibraryKind kind, const std::string& path, int ordinal,
                                      int old_id, int new_id) {
    // Refusing here, before the library is opened, also keeps new_id within 16 bits, since the
    // highest number a kind takes is 65500; the cast to std::uint16_t below then loses nothing.
    if (renumber_refusal(kind, old_id, new_id)) {
        return RenumberResult{RenumberState::Refused, 0};
    }
    // A number another entry holds would hide one of the two pictures in the game: checked on
    // the library as the write reads it under its lock.
    int holder = 0;
    // The check returns only a Status, so the ordinal it finds leaves through holder, captured by
    // reference.
    const WriteCheck number_free = [&](const LockedLibrary& library) {
        if (const std::optional<int> used =
                morvex::find_number_use(kind, library, new_id, ordinal)) {
            holder = *used;
            return Status::failure(morvex::used_by_entry_text(new_id, *used));
        }
        return Status::success();
    };
    const auto from = std::uint16_t(old_id);
    const auto to = std::uint16_t(new_id);
    const Result<RenumberOutcome> outcome =
        kind == LibraryKind::Ship ? renumber_ship_group(path, ordinal, from, to, number_free)
                                  : renumber_image(path, ordinal, from, to, number_free);
    // Tested before outcome, because a number in use also makes the write fail, and would
    // otherwise be returned as a plain error. Ordinals start at 1, so 0 means no holder was found.
    if (holder != 0) {
        return RenumberResult{RenumberState::NumberUsed, holder};
    }
    if (!outcome) {
        return Result<RenumberResult>::failure(outcome.error());
    }
    return RenumberResult{*outcome == RenumberOutcome::Changed ? RenumberState::Changed
                                                               : RenumberState::NothingMatched,
                          0};
}

}  // namespace morvex
