// morvex-cli import KIND FILE BMP NUMBER: what the kind's library window does on Import BMP
// and then Add, with the same checks and messages.
//
// NUMBER is, for hull and map, the image id; for ship the group id; for mission the picture
// number, whose id base follows the bitmap's width (the ranges are the kinds table's, in
// library/library_kinds.h). Only a writable
// library of KIND (its header carries KIND's code) is changed. A SHIP library's old bytes are
// copied to "SHIP.tmp" in the folder of morvex-cli first (or, where that folder takes no new
// file, in Morvex's user data folder), as Morvex copies them to its program folder.
#include <cstdint>
#include <limits>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/program_folder.h"
#include "library/library_writability.h"
#include "library/picture_import.h"

namespace morvex::cli {

namespace {

// Any whole number is a NUMBER; whether the kind takes it is checked against its rules.
constexpr std::uint32_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

// Only a writable library of the kind is changed; otherwise err says why.
bool is_writable(LibraryKind kind, const std::string& path, std::ostream& err) {
    const WritabilityCheck check = check_writable(kind, path);
    switch (check.state) {
        case Writability::Writable:
            return true;
        case Writability::ReadOnly:
            err << "import: \"" << path << "\" is read-only: its header's kind code is "
                << check.kind_code << ", not " << kind_code(kind) << " (" << kind_name(kind)
                << "); the file is unchanged\n";
            return false;
        case Writability::OtherKind:
        case Writability::Unreadable:
            err << "import: \"" << path << "\" is not a " << kind_name(kind) << " library\n";
            return false;
    }
    return false;
}

// The bitmap when the kind's window would take it; otherwise err says why.
std::optional<Bitmap8> imported_picture(LibraryKind kind, const std::string& path,
                                        std::ostream& err) {
    ImportedBitmap file = read_import(kind, path);
    switch (file.state) {
        case ImportState::Accepted:
            return std::move(file.picture);
        case ImportState::NotABitmap:
            err << "import: not a bitmap that can be read: " << file.error << "\n";
            return std::nullopt;
        case ImportState::Refused:
            err << "import: Format error: " << picture_rules::importErrorText(kind) << " (\""
                << path << "\" is " << file.width << " x " << file.height << " with "
                << file.bits_per_pixel << " bits a pixel)\n";
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace
int run_import(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 4) {
        return kExitUsage;
    }
    const std::optional<LibraryKind> kind = kind_argument("import", args[0], err);
    const auto number =
        kind ? number_argument("import", "NUMBER", args[3], 0, kMaxNumber, err) : std::nullopt;
    if (!number) {
        return kExitUsage;
    }
    const std::string& library = args[1];
    if (!is_writable(*kind, library, err)) {
        return kExitFailure;
    }
    const std::optional<Bitmap8> picture = imported_picture(*kind, args[2], err);
    if (!picture) {
        return kExitFailure;
    }
    const std::optional<picture_rules::AddNumbers> numbers =
        picture_rules::addNumbers(*kind, picture->width);
    if (!numbers || !numbers->accepts(int(*number))) {
        err << "import: " << add_number_refusal(numbers, *number) << "; the file is unchanged\n";
        return kExitFailure;
    }
    const Status added = add_picture(*kind, library, *picture, int(*number), ship_copy_path());
    if (!added) {
        err << "import: " << added.error() << "\n";
        return kExitFailure;
    }
    out << "added " << numbers->stored << " " << numbers->storedNumber(int(*number)) << " to "
        << library;
    if (numbers->idBase != 0) {
        out << " (" << numbers->what << " " << *number << ")";
    }
    out << "\n";
    return kExitOk;
}

}  // namespace morvex::cli
