// SPDX-License-Identifier: GPL-3.0-or-later
// What every decoder promises about the size of the picture it returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_entries.h"
#include "library/pixels/decoded_image.h"
#include "library/pixels/rgba_image.h"

namespace morvex::fuzz {

// Allowed pictures larger than this are left to the size tests, so that the fuzzer spends its
// time on the data rather than on filling large pictures.
constexpr std::int64_t kLargestFuzzedPixels = std::int64_t(1) << 18;

// A picture of the size asked for, or (for a refused size) none, marked incomplete.
template <typename Picture>
void expect_size(const Picture& decoded, int width, int height) {
    if (image_size_allowed(width, height)) {
        expect(decoded.image.width == width && decoded.image.height == height);
        expect(decoded.image.pixels.size() == std::size_t(width) * std::size_t(height));
    } else {
        expect(decoded.image.width == 0 && decoded.image.height == 0 && !decoded.complete);
        expect(decoded.image.pixels.empty());
    }
}

// The same for an RGBA picture, four bytes a pixel.
inline void expect_size(const DecodedRgba& decoded, int width, int height) {
    if (image_size_allowed(width, height)) {
        expect(decoded.image.width == width && decoded.image.height == height);
        expect(decoded.image.pixels.size() ==
               std::size_t(width) * std::size_t(height) * kRgbaPixelBytes);
    } else {
        expect(decoded.image.width == 0 && decoded.image.height == 0 && !decoded.complete);
        expect(decoded.image.pixels.empty());
    }
}

}  // namespace morvex::fuzz
