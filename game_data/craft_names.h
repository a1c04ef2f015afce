// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the game's 218 crafts, from the game's strings.txt.
//
// The craft block starts at the first line that contains "!KSPECXW!": that line names craft 1,
// each following line the next craft. A craft's name is its line after the first ':' (a line
// without ':' is the name whole); an empty name, and every craft past the end of the file,
// becomes "*craft_" + the craft number. Without a marker line the file's last line names
// craft 1. A missing file gives 218 such numbered names; nothing is ever reported.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex {

inline constexpr std::string_view kCraftBlockMarker = "!KSPECXW!";

// The 218 names, craft 1 first, from the text of strings.txt (bytes as stored).
std::vector<std::string> craft_names_from_text(std::string_view text);

// The same, read from a file; a file that cannot be read counts as empty.
std::vector<std::string> read_craft_names(const std::string& path);

// "*craft_" + the number: the name of a craft that strings.txt does not name.
std::string numbered_craft_name(int craft);

}  // namespace morvex
