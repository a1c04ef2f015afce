// SPDX-License-Identifier: GPL-3.0-or-later
// Nearest palette colour: least squared distance over red, green and blue. An exact match
// always wins, and among entries at the same distance the first index wins.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "library/pixels/colour.h"

namespace morvex {

// The index of the palette entry nearest to c; -1 when the palette is empty.
int nearest_palette_index(const Palette& palette, Colour c);

// The same answer for many lookups against one palette: entries that repeat an earlier colour
// are set aside once, and the answers already found are remembered.
class NearestColourFinder {
  public:
    explicit NearestColourFinder(const Palette& palette);

    // -1 when the palette is empty.
    int find(Colour c);

  private:
    int search(Colour c) const;

    std::vector<Colour> colours_;   // distinct colours, in order of first appearance
    std::vector<int> first_index_;  // index in the palette of each colour's first entry
    std::unordered_map<Colour, int> found_;
};

}  // namespace morvex
