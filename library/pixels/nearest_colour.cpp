// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/pixels/nearest_colour.h"

#include <unordered_set>

namespace morvex {
namespace {

// Finds the nearest palette entry by a linear scan, either straight over a palette or through a
// finder that scans a shortened list of distinct colours and maps the winning position back to a
// palette index. Only the low three bytes of a colour count. Looking up through the finder writes
// to its memory of answers, so threads sharing one need a lock.
std::uint32_t squared_distance(Colour a, Colour b) {
    const int dr = int(red(a)) - int(red(b));
    const int dg = int(green(a)) - int(green(b));
    const int db = int(blue(a)) - int(blue(b));
    // At most 3 * 255 * 255 = 195075, so the int sum cannot overflow.
    return std::uint32_t(dr * dr + dg * dg + db * db);
}

// The first index of the least distance; an exact match has distance 0 and cannot be beaten.
template <typename Colours>
int nearest_in(const Colours& colours, Colour c) {
    int best = -1;
    std::uint32_t best_distance = UINT32_MAX;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t d = squared_distance(colours[i], c);
        if (d < best_distance) {
            best_distance = d;
            best = int(i);
            if (d == 0) {
                break;
            }
        }
    }
    return best;
}

}  // namespace

int nearest_palette_index(const Palette& palette, Colour c) {
    return nearest_in(palette, c & 0xFFFFFFu);
}

NearestColourFinder::NearestColourFinder(const Palette& palette) {
    std::unordered_set<Colour> seen;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Colour c = palette[i] & 0xFFFFFFu;
        // Keeping only first appearances preserves the tie rule: palette {5, 5, 9} gives colours_
        // {5, 9} and first_index_ {0, 2}.
        if (seen.insert(c).second) {
            colours_.push_back(c);
            first_index_.push_back(int(i));
        }
    }
}

int NearestColourFinder::find(Colour c) {
    c &= 0xFFFFFFu;
    const auto known = found_.find(c);
    if (known != found_.end()) {
        return known->second;
    }
    const int index = search(c);
    found_.emplace(c, index);
    return index;
}

int NearestColourFinder::search(Colour c) const {
    const int i = nearest_in(colours_, c);
    return i < 0 ? -1 : first_index_[std::size_t(i)];
}

}  // namespace morvex
