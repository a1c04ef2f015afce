// morvex-cli renumber KIND FILE ORDINAL OLD NEW: for hull, map and mission the image id of
// the ORDINAL-th image, for ship the group id of the ORDINAL-th group and image. Only a
// writable library (kind code of KIND) is changed, and only when no other entry already holds
// NEW.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "library/container.h"
#include "library/number_use.h"

namespace morvex::cli {

namespace {

constexpr std::uint32_t kMaxNumber = 65535;

// A writable library of the kind carries the kind's code in its header.
bool is_writable(LibraryKind kind, const std::string& path, std::ostream& err) {
    Result<EntryWalker> walker = EntryWalker::open(path);
    if (!walker) {
        err << "renumber: " << walker.error() << "\n";
        return false;
    }
    const FileHeader& h = walker->header();
    if (!h.has_signature() || h.kind_code != std::uint32_t(kind_code(kind))) {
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
    // A number another entry holds would hide one of the two pictures in the game.
    if (const std::optional<int> holder =
            picture_rules::findNumberUse(*kind, path, int(*new_id), int(*ordinal))) {
        err << "renumber: " << picture_rules::usedByEntryText(int(*new_id), *holder)
            << "; the file is unchanged\n";
        return kExitFailure;
    }
    const auto from = std::uint16_t(*old_id);
    const auto to = std::uint16_t(*new_id);
    const Result<RenumberOutcome> outcome = *kind == LibraryKind::Ship
                                                ? renumber_ship_group(path, int(*ordinal), from, to)
                                                : renumber_image(path, int(*ordinal), from, to);
    if (!outcome) {
        err << "renumber: " << outcome.error() << "\n";
        return kExitFailure;
    }
    if (*outcome == RenumberOutcome::NothingMatched) {
        err << "renumber: nothing matched: entry " << *ordinal << " of \"" << path
            << "\" does not have the number " << *old_id << "; the file is unchanged\n";
        return kExitFailure;
    }
    out << "renumbered entry " << *ordinal << ": " << *old_id << " -> " << *new_id << "\n";
    return kExitOk;
}

}  // namespace morvex::cli
