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
#include "library/bmp_file.h"
#include "library/container.h"
#include "library/picture_rules.h"

namespace morvex::cli {

namespace {

// Any whole number is a NUMBER; whether the kind takes it is checked against its rules.
constexpr std::uint32_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

// A writable library of the kind: a library of the kind whose header carries the kind's code.
bool is_writable(LibraryKind kind, const std::string& path, std::ostream& err) {
    if (!identify_kind(kind, path)) {
        err << "import: \"" << path << "\" is not a " << kind_name(kind) << " library\n";
        return false;
    }
    Result<EntryWalker> walker = EntryWalker::open(path);
    if (!walker) {
        err << "import: " << walker.error() << "\n";
        return false;
    }
    const std::uint32_t code = walker->header().kind_code;
    if (code != std::uint32_t(kind_code(kind))) {
        err << "import: \"" << path << "\" is read-only: its header's kind code is " << code
            << ", not " << kind_code(kind) << " (" << kind_name(kind)
            << "); the file is unchanged\n";
        return false;
    }
    return true;
}

// The bitmap when the kind's window would take it; otherwise err says why.
std::optional<Bitmap8> imported_picture(LibraryKind kind, const std::string& path,
                                        std::ostream& err) {
    Result<BmpFile> file = read_bmp_file(path);
    if (!file) {
        err << "import: not a bitmap that can be read: " << file.error() << "\n";
        return std::nullopt;
    }
    if (!file->bitmap ||
        !picture_rules::acceptsImport(kind, file->bits_per_pixel, file->width, file->height)) {
        err << "import: Format error: " << picture_rules::importErrorText(kind) << " (\"" << path
            << "\" is " << file->width << " x " << file->height << " with " << file->bits_per_pixel
            << " bits a pixel)\n";
        return std::nullopt;
    }
    return std::move(*file->bitmap);
}

void describe_range(const picture_rules::AddNumbers& numbers, std::ostream& err) {
    err << numbers.first << " to " << numbers.last;
    if (numbers.step != 1) {
        err << " in steps of " << numbers.step;
    }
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
        err << "import: " << *number << " is no " << (numbers ? numbers->what : "number");
        if (numbers) {
            err << ": it must be ";
            describe_range(*numbers, err);
        }
        err << "; the file is unchanged\n";
        return kExitFailure;
    }
    const Status added =
        picture_rules::addPicture(*kind, library, *picture, int(*number), ship_copy_path());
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
