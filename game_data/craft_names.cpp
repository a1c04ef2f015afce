// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_data/craft_names.h"

#include <fstream>
#include <iterator>

#include "game_data/game_executable.h"

namespace morvex {
namespace {

// Splits text into lines at LF, dropping a CR before it; a last line without a line end
// counts, an empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The index of the line for craft 1: the marker line, else the last line.
std::size_t first_craft_line(const std::vector<std::string_view>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(kCraftBlockMarker) != std::string_view::npos) {
            return i;
        }
    }
    return lines.empty() ? 0 : lines.size() - 1;
}

std::string craft_name(std::string_view line, int craft) {
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        line.remove_prefix(colon + 1);
    }
    return line.empty() ? numbered_craft_name(craft) : std::string(line);
}

}  // namespace

std::string numbered_craft_name(int craft) {
    return "*craft_" + std::to_string(craft);
}

std::vector<std::string> craft_names_from_text(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    std::size_t line = first_craft_line(lines);
    std::vector<std::string> names;
    names.reserve(kCraftCount);
    for (int craft = 1; craft <= kCraftCount; ++craft, ++line) {
        names.push_back(craft_name(line < lines.size() ? lines[line] : std::string_view(), craft));
    }
    return names;
}

std::vector<std::string> read_craft_names(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return craft_names_from_text(text);
}

}  // namespace morvex
