// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli import [--dither] KIND FILE PICTURE NUMBER [PICTURE NUMBER ...]: what the kind's
// library window does on Import and then Add, with the same checks and messages, for several
// pictures in one write. PICTURE is a PNG or BMP file of the kind's size; --dither dithers a
// picture of more colours than the kind keeps as it is reduced.
//
// NUMBER is, for hull and map, the image id; for ship the group id; for mission the picture
// number, whose id base follows the bitmap's width (the ranges are the kinds table's, in
// library/kinds/library_kinds.h). Only a writable
// library of KIND (its header carries KIND's code) is changed. A SHIP library's old bytes are
// copied to "SHIP.tmp" in the folder of morvex-cli first (or, where that folder takes no new
// file, in Morvex's user data folder), as Morvex copies them to its program folder.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/program_folder.h"
#include "cli/progress_line.h"
#include "library/operations/library_writability.h"
#include "library/operations/picture_import.h"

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

// The picture when the kind's window would take it; otherwise err says why.
std::optional<ImportedBitmap> imported_picture(LibraryKind kind, const std::string& path,
                                               const ImportOptions& options, std::ostream& err) {
    ImportedBitmap file = read_import(kind, path, options);
    switch (file.state) {
        case ImportState::Accepted:
            return file;
        case ImportState::NotABitmap:
            err << "import: not a bitmap that can be read: " << file.error << "\n";
            return std::nullopt;
        case ImportState::Refused:
            err << "import: Format error: " << morvex::import_error_text(kind) << " (\"" << path
                << "\" is " << file.width << " x " << file.height << " with " << file.bits_per_pixel
                << " bits a pixel)\n";
            return std::nullopt;
    }
    return std::nullopt;
}

// One PICTURE NUMBER pair of the command line.
struct Pair {
    std::string path;
    std::uint32_t number = 0;
};

// What is printed for each picture added.
void report_added(std::ostream& out, const morvex::AddNumbers& numbers, int number,
                  const std::string& library) {
    out << "added " << numbers.stored << " " << numbers.stored_number(number) << " to " << library;
    if (numbers.id_base != 0) {
        out << " (" << numbers.what << " " << number << ")";
    }
    out << "\n";
}

}  // namespace

// Every picture is read and every number checked before the one write; any refusal leaves the
// library unchanged.
int run_import(const Arguments& given, std::ostream& out, std::ostream& err) {
    ImportOptions options;
    Arguments args = given;
    if (!args.empty() && args[0] == "--dither") {
        options.dither = true;
        args.erase(args.begin());
    }
    if (args.size() < 4 || args.size() % 2 != 0) {
        return kExitUsage;
    }
    const std::optional<LibraryKind> kind = kind_argument("import", args[0], err);
    if (!kind) {
        return kExitUsage;
    }
    std::vector<Pair> pairs;
    for (std::size_t at = 2; at + 1 < args.size(); at += 2) {
        const std::optional<std::uint32_t> number =
            number_argument("import", "NUMBER", args[at + 1], 0, kMaxNumber, err);
        if (!number) {
            return kExitUsage;
        }
        pairs.push_back({args[at], *number});
    }
    const std::string& library = args[1];
    if (!is_writable(*kind, library, err)) {
        return kExitFailure;
    }
    const bool several = pairs.size() > 1;
    const auto unchanged = [&] {
        if (several) {
            err << "import: no picture was added; \"" << library << "\" is unchanged\n";
        }
        return kExitFailure;
    };
    std::vector<PictureToAdd> pictures;
    std::vector<morvex::AddNumbers> numbers;
    ProgressLine progress(err, "import", "pictures");
    for (const Pair& pair : pairs) {
        progress.show(int(pictures.size()), int(pairs.size()));
        std::optional<ImportedBitmap> picture = imported_picture(*kind, pair.path, options, err);
        progress.clear();
        if (!picture) {
            return unchanged();
        }
        const std::optional<morvex::AddNumbers> taken =
            morvex::add_numbers(*kind, picture->picture->width);
        if (!taken || !taken->accepts(int(pair.number))) {
            err << "import: " << add_number_refusal(taken, pair.number);
            if (several) {
                err << " (\"" << pair.path << "\")";
            }
            err << "; the file is unchanged\n";
            return unchanged();
        }
        numbers.push_back(*taken);
        pictures.push_back(
            {std::move(*picture->picture), picture->index0_background, int(pair.number)});
    }
    progress.show(int(pictures.size()), int(pairs.size()));
    const Status added = add_pictures(*kind, library, pictures, ship_copy_path());
    progress.clear();
    if (!added) {
        err << "import: " << added.error() << "\n";
        return unchanged();
    }
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        report_added(out, numbers[n], pictures[n].number, library);
    }
    return kExitOk;
}

}  // namespace morvex::cli
