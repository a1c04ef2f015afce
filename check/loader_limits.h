// SPDX-License-Identifier: GPL-3.0-or-later
// The game's loader holds the listed libraries' pictures in a catalogue of 1000 slots, one for
// each listed library and one for each of its group records, filled in resdata.txt's order; a
// library that does not fit wholly, and every library after it, is not loaded. A library of
// more than 512 group records does not load at all, and takes no slot.
#pragma once

#include <vector>

#include "check/findings.h"
#include "check/resdata_check.h"

namespace morvex::check {

inline constexpr int kCatalogueSlots = 1000;
inline constexpr int kMostGroupRecords = 512;

enum class Loading {
    Loaded,
    NoLibrary,  // not a library: left to the library check to report; takes no slot
    LeftOut,    // too many group records, or past the catalogue's end
};

// For each listed library, whether the loader takes it; a file listed again takes its slots
// again. Findings name a library of too many group records, and where the catalogue runs out:
// "the listed libraries need 1064 catalogue slots; the game holds 1000: the libraries from
// Resdata\SHIP4.DAT on are not loaded".
std::vector<Loading> check_loader_limits(const std::vector<ListedLibrary>& libraries,
                                         Findings& findings);

}  // namespace morvex::check
