// SPDX-License-Identifier: GPL-3.0-or-later
// resdata.txt as the game reads it: only its first 10000 bytes, up to the first empty line,
// each line cut at 255 characters. The lines read are the libraries the game loads, in order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"

namespace morvex::check {

inline constexpr std::size_t kResdataBytesRead = 10000;
inline constexpr std::size_t kResdataLineLength = 255;

// A line of a text file, without its line end, and where it starts.
struct TextLine {
    std::string text;
    std::size_t offset = 0;
};

// Lines end in "\n", "\r\n" being one line end; a last line without one is a line too.
std::vector<TextLine> split_lines(std::string_view bytes);

// The native path of a name relative to the game folder (backslashes between its parts),
// matched without regard to case as on Windows; nothing when no such file exists.
std::optional<std::string> find_in_game_folder(const std::string& folder,
                                               std::string_view relative);

// The first thing in resdata.txt's bytes that the game will not read, as one sentence:
// "The game stops reading at the empty line 7", "The game reads only the first 10000 bytes:
// lines from 412 on are ignored" or "Line 3 is longer than 255 characters"; empty when the
// game reads every line. Empty lines at the end are no problem.
std::string first_resdata_problem(std::string_view bytes);

// A library resdata.txt lists, as the game reads its line.
struct ListedLibrary {
    std::string name;  // the line, as the game cuts it
    int line = 0;
    std::string path;    // the native path of the file
    int first_line = 0;  // when the same file is listed on an earlier line: that line
};

// What the game reads of resdata.txt: the libraries it goes on to load, in order (a file
// listed twice is there twice), and whether lines it reads or would read name no library.
struct ResdataReading {
    std::vector<ListedLibrary> libraries;
    bool library_missing = false;   // a line it reads names no file
    bool libraries_unread = false;  // lines after an empty line or past 10000 bytes
};

// Reads resdata.txt; findings name an empty line before the last listed library, text past
// the first 10000 bytes, lines longer than 255 characters (with the name the game reads of
// them), a carriage return inside a line, listed libraries that do not exist and libraries
// listed again. Files are the same however their names are spelled (case, "\" or "/", ".\").
ResdataReading check_resdata(const std::string& folder, Findings& findings);

}  // namespace morvex::check
