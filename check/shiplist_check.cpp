// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/shiplist_check.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "check/resdata_check.h"
#include "library/picture_files/bmp_file.h"

namespace morvex::check {

namespace {

// This counts lines of the file, not crafts: lines starting with "*" and lines with an unknown
// category use it up too.
constexpr std::size_t kLinesRead = 254;

// The result is a view into the text passed in, so that text must outlive it.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty fields are kept, so positions hold: "a, b,,c" gives "a", "b", "" and "c". There is at
// least one field, even for an empty line, and all are views into the line.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        // Without a further comma the length is huge, and substr clamps it to the rest of the
        // line.
        out.push_back(trimmed(line.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            return out;
        }
        start = comma + 1;
    }
}

// The whole text must be used up: "12x" stops at the x and gives nothing, as does a number too
// large for long. A minus sign is accepted, a plus sign is not.
std::optional<long> whole_number(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

struct Sheet {
    int width = 0;
    int height = 0;
};

std::optional<Sheet> icon_sheet(const std::string& folder) {
    for (std::string_view place : kIconSheetPlaces) {
        if (const auto path = find_in_game_folder(folder, place)) {
            // A sheet that cannot be read does not end the search; the next place is tried. With
            // none readable, check_shiplist skips the rectangle test.
            if (const Result<BmpFile> bmp = read_bmp_file(*path)) {
                return Sheet{bmp->width, bmp->height};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

void check_shiplist(const std::string& folder, Findings& findings) {
    std::optional<std::string> path;
    std::string name;
    for (std::string_view place : kShipListPlaces) {
        // The first place that has the file wins, and its relative name heads the findings.
        if ((path = find_in_game_folder(folder, place))) {
            name = place;
            break;
        }
    }
    if (!path) {
        return;
    }
    std::ifstream in(*path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<TextLine> lines = split_lines(bytes);
    const std::optional<Sheet> sheet = icon_sheet(folder);
    // Blank lines at the end of the file are left out, so they are not reported as ending the list
    // early.
    std::size_t last_named = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!trimmed(lines[i].text).empty()) {
            last_named = i + 1;
        }
    }
    for (std::size_t i = 0; i < std::min(last_named, kLinesRead); ++i) {
        const std::string& line = lines[i].text;
        const int number = int(i) + 1;
        if (line.empty()) {
            findings.error(name,
                           "The game stops reading at the empty line " + std::to_string(number) +
                               ": the lines after it describe no craft",
                           number);
            // Nothing below is read, so nothing below is checked. A line holding only blanks is
            // not empty and goes on to the category test.
            return;
        }
        // Only the very first character counts; a "*" after a blank does not match.
        if (line.front() == '*') {
            continue;
        }
        const std::vector<std::string_view> f = fields(line);
        // A line without a comma has no second field and is tested with an empty category.
        const std::string_view category = f.size() > 1 ? f[1] : std::string_view();
        if (std::find(std::begin(kCraftCategories), std::end(kCraftCategories), category) ==
            std::end(kCraftCategories)) {
            findings.warning(name,
                             "The game skips this line: \"" + std::string(category) +
                                 "\" is no category it knows, so the lines after it describe "
                                 "the craft before theirs",
                             number);
            continue;
        }
        // The rectangle is taken from the last four fields, so with fewer the indexes below would
        // wrap around.
        if (!sheet || f.size() < 4) {
            continue;
        }
        const auto left = whole_number(f[f.size() - 4]);
        const auto top = whole_number(f[f.size() - 3]);
        const auto right = whole_number(f[f.size() - 2]);
        const auto bottom = whole_number(f[f.size() - 1]);
        // Edges may touch the sheet's border: on a sheet 320 wide, a right edge of 320 passes and
        // 321 does not. Left and top need no upper test, being held below right and bottom. A
        // field that is no number gives the same warning.
        if (!left || !top || !right || !bottom || *left < 0 || *top < 0 || *right > sheet->width ||
            *bottom > sheet->height || *left > *right || *top > *bottom) {
            findings.warning(name,
                             "The icon rectangle lies outside the icon sheet of " +
                                 std::to_string(sheet->width) + " x " +
                                 std::to_string(sheet->height),
                             number);
        }
    }
}

}  // namespace morvex::check
