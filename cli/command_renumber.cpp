// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli renumber KIND FILE ORDINAL OLD NEW: for hull, map and mission the image id of
// the ORDINAL-th image, for ship the group id of the ORDINAL-th group and image. Only a
// writable library (kind code of KIND) is changed, only when KIND's rules take NEW (as the
// library window takes a number typed over an entry's caption: hull and map a multiple of 100
// from 0 to 65500, ship 20001 to 20254, mission an image id of the picture kind that OLD
// belongs to) and only when no other entry already holds NEW.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "library/operations/library_writability.h"
#include "library/operations/number_use.h"
#include "library/operations/renumber_entry.h"

namespace morvex::cli {

namespace {

constexpr std::uint32_t kMaxNumber = 65535;

// A writable library of the kind carries the kind's code in its header.
bool is_writable(LibraryKind kind, const std::string& path, std::ostream& err) {
    const WritabilityCheck check = check_writable(kind, path);
    if (check.state == Writability::Unreadable) {
        err << "renumber: " << check.error << "\n";
        return false;
    }
    if (!check.writable()) {
        err << "renumber: \"" << path << "\" is not a writable " << kind_name(kind)
            << " library; the file is unchanged\n";
        return false;
    }
    return true;
}

}  // namespace

int run_renumber(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 5) {
        return kExitUsage;
    }
    const std::optional<LibraryKind> kind = kind_argument("renumber", args[0], err);
    const auto ordinal =
        kind ? number_argument("renumber", "ORDINAL", args[2], 1, kMaxNumber, err) : std::nullopt;
    const auto old_id =
        ordinal ? number_argument("renumber", "OLD", args[3], 0, kMaxNumber, err) : std::nullopt;
    const auto new_id =
        old_id ? number_argument("renumber", "NEW", args[4], 0, kMaxNumber, err) : std::nullopt;
    if (!new_id) {
        return kExitUsage;
    }
    const std::string& path = args[1];
    if (!is_writable(*kind, path, err)) {
        return kExitFailure;
    }
    const Result<RenumberResult> outcome =
        renumber_entry(*kind, path, int(*ordinal), int(*old_id), int(*new_id));
    if (!outcome) {
        err << "renumber: " << outcome.error() << "\n";
        return kExitFailure;
    }
    switch (outcome->state) {
        case RenumberState::Changed:
            out << "renumbered entry " << *ordinal << ": " << *old_id << " -> " << *new_id << "\n";
            return kExitOk;
        case RenumberState::Refused:
            err << "renumber: " << *renumber_refusal(*kind, int(*old_id), int(*new_id))
                << "; the file is unchanged\n";
            return kExitFailure;
        case RenumberState::NumberUsed:
            err << "renumber: " << morvex::used_by_entry_text(int(*new_id), outcome->holder)
                << "; the file is unchanged\n";
            return kExitFailure;
        case RenumberState::NothingMatched:
            err << "renumber: nothing matched: entry " << *ordinal << " of \"" << path
                << "\" does not have the number " << *old_id << "; the file is unchanged\n";
            return kExitFailure;
    }
    return kExitFailure;
}

}  // namespace morvex::cli
