// SPDX-License-Identifier: GPL-3.0-or-later
// Each library resdata.txt lists, read as the game reads it: its entries must fit the file, a
// number must be used once inside it, and its row-run pictures should be opaque. A number that
// a library listed earlier already holds in the same group is how mods work: the earlier
// library's picture shows (a note).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check/findings.h"
#include "check/resdata_check.h"

namespace morvex::check {

// The numbers all listed libraries hold, the first listed holder of each.
struct HeldNumbers {
    // (group id, image id) -> the library that holds it first.
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::string> images;
    // Group ids of group records and image records -> the library that holds it first.
    std::map<std::uint16_t, std::string> groups;

    // The image ids of one group, ascending.
    std::vector<std::uint16_t> image_ids(std::uint16_t group) const;
};

// Checks one listed library and adds its numbers to `held`; false when it is no library. An
// entry whose block holds more pixel data than its picture needs is a note: the bytes past it
// are ignored.
bool check_library(const ListedLibrary& library, HeldNumbers& held, Findings& findings);

// True when a run op of the row-run data holds a pixel whose alpha is below 255: the game
// blends such a pixel with what lies behind it, or does not draw it.
bool partly_transparent(const std::vector<std::uint8_t>& row_run_data);

}  // namespace morvex::check
