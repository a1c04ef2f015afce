// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/operations/number_suggestion.h"

#include <algorithm>
#include <map>

namespace morvex {

// Hands out numbers for several pictures at once, skipping those held or just given. Both
// functions return one slot per picture in input order, with an empty slot where no number fits.
std::vector<std::optional<int>> suggest_numbers(const NumberRange& numbers, int start,
                                                const std::set<int>& used, std::size_t count) {
    int next = std::max(start, numbers.first);
    // Rounds up to the next step, which must not be 0: with first 100 and step 100, a start of 250
    // is 50 over and becomes 300.
    if (const int over = (next - numbers.first) % numbers.step; over != 0) {
        next += numbers.step - over;
    }
    std::set<int> taken = used;
    std::vector<std::optional<int>> suggested;
    suggested.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        while (taken.count(next) != 0) {
            next += numbers.step;
        }
        if (!numbers.accepts(next)) {
            // next stays put here, so the remaining pictures end up empty too.
            suggested.emplace_back();
            continue;
        }
        suggested.emplace_back(next);
        taken.insert(next);
        next += numbers.step;
    }
    return suggested;
}

std::vector<std::optional<int>> suggest_mission_numbers(
    const mission_pictures::LargestNumbers& largest, const std::set<int>& used_ids,
    const std::vector<PictureSize>& sizes) {
    using mission_pictures::PictureKind;
    std::set<int> taken = used_ids;
    std::map<PictureKind, int> next;
    std::vector<std::optional<int>> suggested;
    suggested.reserve(sizes.size());
    for (const PictureSize& size : sizes) {
        const std::optional<PictureKind> kind =
            mission_pictures::kind_by_size(size.width, size.height);
        if (!kind) {
            suggested.emplace_back();
            continue;
        }
        const mission_pictures::PictureKindInfo& k = mission_pictures::info(*kind);
        // try_emplace keeps an existing counter, so the suggestion counts for the first picture of
        // a kind and later ones carry on from there.
        int number = next.try_emplace(*kind, largest.suggested(*kind)).first->second;
        // The set holds image ids, hence the base: with base 1000 and id 1012 taken, number 12
        // moves on to 13.
        while (taken.count(number + k.id_base) != 0) {
            ++number;
        }
        if (!mission_pictures::accepts_number(*kind, number)) {
            suggested.emplace_back();
            continue;
        }
        suggested.emplace_back(number);
        taken.insert(number + k.id_base);
        next[*kind] = number + 1;
    }
    return suggested;
}

}  // namespace morvex
