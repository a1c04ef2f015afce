// SPDX-License-Identifier: GPL-3.0-or-later
// The icon rectangle of a ship list line: left, top, right and bottom in icon sheet pixels.
//
// The numbers stay as they are set: nothing orders them (left may exceed right) or limits
// them to the sheet.
#pragma once

#include <cstdint>

namespace sigilmark {

struct IconRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const IconRect&, const IconRect&) = default;
};

}  // namespace sigilmark
