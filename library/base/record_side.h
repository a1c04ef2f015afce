// SPDX-License-Identifier: GPL-3.0-or-later
// The width and height of an image record as the decoders take them.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace morvex {

// Records hold 32-bit sides; the decoders and size checks take int. A side past INT_MAX is
// held to INT_MAX, which no size check allows.
constexpr int record_side(std::uint32_t value) {
    return int(std::min<std::uint32_t>(value, INT_MAX));
}

}  // namespace morvex
