// SPDX-License-Identifier: GPL-3.0-or-later
// The floor every decoder is measured against: `pictures` pictures of width x height 8-bit
// indices expanded to 32-bit colours through a 256-entry palette, in a plain loop.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "library/pixels/bitmap.h"
#include "library/pixels/colour.h"
#include "tests/library/codec_pictures.h"

namespace morvex::bench {

inline void palette_floor(benchmark::State& state, int width, int height, int pictures = 1) {
    const Bitmap8 picture = testing::craft_picture(width, height, 200);
    std::array<std::uint32_t, 256> palette{};
    for (std::size_t i = 0; i < picture.palette.size(); ++i) {
        palette[i] = to_screen(picture.palette[i]);
    }
    std::vector<std::uint32_t> out(picture.pixels.size());
    for (auto _ : state) {
        for (int k = 0; k < pictures; ++k) {
            const std::uint8_t* src = picture.pixels.data();
            std::uint32_t* dst = out.data();
            for (std::size_t i = 0, n = picture.pixels.size(); i < n; ++i) {
                dst[i] = palette[src[i]];
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}

}  // namespace morvex::bench
