// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/resdata_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/text_case.h"

namespace morvex::check {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kResdata = "resdata.txt";

// A carriage return counts as blank here but not as empty: "\r\r\n" leaves the text "\r", which
// names nothing yet does not end the list.
bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

// A name without the blanks around it, as a path.
std::string trimmed(std::string_view text) {
    // Carriage returns are not stripped, so one inside or at the end of a name survives for
    // check_resdata to report.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// One text for every spelling of a file's name: its canonical path (no ".", symbolic links
// followed), without regard to case as on Windows.
std::string file_identity(const std::string& native_path) {
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::path(native_path), error);
    if (error) {
        // When the canonical path cannot be had, the absolute path with its "." and ".." parts
        // resolved as text stands in; symbolic links are then not followed.
        path = fs::absolute(fs::path(native_path), error).lexically_normal();
    }
    std::string text = path.string();
    std::transform(text.begin(), text.end(), text.begin(), platform::lower_ascii);
    return text;
}

}  // namespace

// Offsets count the raw bytes, line ends included: "a\r\n\r\nb" gives "a" at 0, an empty line at 3
// and "b" at 5. A line end closing the file adds no empty line after it.
std::vector<TextLine> split_lines(std::string_view bytes) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // This must be worked out before end is clamped on the next line, which loses the sign
        // that no line end was found.
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        end = end == std::string_view::npos ? bytes.size() : end;
        std::string_view text = bytes.substr(start, end - start);
        // Just one carriage return belongs to the line end; further ones stay in the text.
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        lines.push_back({std::string(text), start});
        start = next;
    }
    return lines;
}

// Lines after the last one that names something are not looked at, so a file of blank lines yields
// no problem. For each line the byte limit is tested before its length and its emptiness, and the
// first hit is returned.
std::string first_resdata_problem(std::string_view bytes) {
    const std::vector<TextLine> lines = split_lines(bytes);
    std::size_t last_named = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!is_blank(lines[i].text)) {
            last_named = i + 1;
        }
    }
    for (std::size_t i = 0; i < last_named; ++i) {
        const TextLine& line = lines[i];
        const std::string number = std::to_string(i + 1);
        // The line end is not counted: a line at offset 9990 passes with 10 characters and fails
        // with 11.
        if (line.offset + line.text.size() > kResdataBytesRead) {
            return "The game reads only the first 10000 bytes: lines from " + number +
                   " on are ignored";
        }
        if (line.text.size() > kResdataLineLength) {
            return "Line " + number + " is longer than 255 characters";
        }
        if (line.text.empty()) {
            return "The game stops reading at the empty line " + number;
        }
    }
    return {};
}

// Walks the name part by part from the folder, and each part must be found before the next is
// looked up inside it.
std::optional<std::string> find_in_game_folder(const std::string& folder,
                                               std::string_view relative) {
    fs::path path(folder);
    std::size_t start = 0;
    // The last part sets start to size + 1, which ends the loop.
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("\\/", start);
        end = end == std::string_view::npos ? relative.size() : end;
        const std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        // Leading and doubled separators give empty parts; skipping them keeps the path below the
        // folder instead of appending nothing.
        if (part.empty()) {
            continue;
        }
        std::error_code error;
        // The exact spelling is tried first. It spares a directory scan and also accepts ".",
        // which a directory iterator does not list.
        if (fs::exists(path / std::string(part), error)) {
            path /= std::string(part);
            continue;
        }
        // An error while listing ends the loop with nothing found, so an unreadable directory
        // counts as a missing name rather than throwing.
        std::optional<fs::path> found;
        for (fs::directory_iterator it(path, error), last; !error && it != last;
             it.increment(error)) {
            if (platform::equal_ignoring_case(it->path().filename().string(), part)) {
                found = it->path();
                break;
            }
        }
        if (!found) {
            return std::nullopt;
        }
        path = *found;
    }
    std::error_code error;
    // The walk accepts directories at every step, so the end of the path is tested here: a name
    // that leads to a folder is no file.
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path.string();
}

// Goes through the lines once, up to the last that names something. Each line is tested against
// the byte limit, then for emptiness; what remains is cut, trimmed and looked up in the folder,
// and found files are added in the order listed.
ResdataReading check_resdata(const std::string& folder, Findings& findings) {
    ResdataReading reading;
    const std::optional<std::string> path = find_in_game_folder(folder, kResdata);
    std::ifstream in(path.value_or(std::string()), std::ios::binary);
    if (!path || !in) {
        findings.error(std::string(kResdata), "The file does not exist: the game loads no library");
        return reading;
    }
    // The stream is binary so that offsets match the bytes on disk, carriage returns included; the
    // 10000-byte limit depends on that.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<TextLine> lines = split_lines(bytes);

    // The last line that names something: an empty line before it hides what follows.
    std::size_t last_named = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!is_blank(lines[i].text)) {
            last_named = i + 1;
        }
    }
    std::vector<ListedLibrary>& listed = reading.libraries;
    std::map<std::string, int> first_lines;  // the file's identity -> the line first naming it
    bool stopped = false;
    for (std::size_t i = 0; i < last_named; ++i) {
        const TextLine& line = lines[i];
        const int number = int(i) + 1;
        // The first test is for an empty line starting exactly at byte 10000: its end, 10000 + 0,
        // does not exceed the limit, yet nothing of it is read. Offsets only rise, so the loop can
        // end here.
        if (line.offset >= kResdataBytesRead ||
            line.offset + line.text.size() > kResdataBytesRead) {
            findings.error(std::string(kResdata),
                           "The game reads only the first 10000 bytes: lines from " +
                               std::to_string(number) + " on are ignored",
                           number);
            reading.libraries_unread = true;
            break;
        }
        if (line.text.empty()) {
            if (!stopped) {
                findings.error(std::string(kResdata),
                               "The game stops reading at the empty line " +
                                   std::to_string(number) +
                                   ": the libraries after it are not loaded",
                               number);
            }
            // The loop goes on instead of ending, so that a later line with a name sets
            // libraries_unread and the byte limit is still reported. Further empty lines are not
            // reported.
            stopped = true;
            continue;
        }
        if (is_blank(line.text)) {
            continue;
        }
        if (stopped) {
            reading.libraries_unread = true;
            continue;
        }
        // The cut comes before the trimming, because leading blanks use up characters too: after 3
        // blanks, at most 252 characters of the name remain.
        const std::string name = trimmed(line.text.substr(0, kResdataLineLength));
        const std::optional<std::string> found = find_in_game_folder(folder, name);
        // This is reported even when the cut name exists. The branches exclude each other, so a
        // line gets one finding here, and a missing file is mentioned within it.
        if (line.text.size() > kResdataLineLength) {
            findings.error(std::string(kResdata),
                           "Line " + std::to_string(number) +
                               " is longer than 255 characters: the game cuts it after character "
                               "255 and reads the name \"" +
                               name + "\"" + (found ? "" : ", which does not exist"),
                           number);
        } else if (!found && name.find('\r') != std::string::npos) {
            // Tested before the plain missing case, since a carriage return would hardly be
            // noticed in a printed name.
            findings.error(std::string(kResdata),
                           "a carriage return inside the line: the game reads \"" + name +
                               "\" as one name, which does not exist",
                           number);
        } else if (!found) {
            findings.error(std::string(kResdata), "The listed library " + name + " does not exist",
                           number);
        }
        if (!found) {
            reading.library_missing = true;
            continue;
        }
        ListedLibrary library{name, number, *found, 0};
        if (const auto [first, fresh] = first_lines.emplace(file_identity(*found), number);
            !fresh) {
            library.first_line = first->second;
            findings.warning(std::string(kResdata),
                             name + " is listed again (first on line " +
                                 std::to_string(first->second) +
                                 "): the game reads it twice and keeps the first copy of each "
                                 "number",
                             number);
        }
        // A repeat is added as well; its nonzero first_line is what tells it apart.
        listed.push_back(std::move(library));
    }
    return reading;
}

}  // namespace morvex::check
