// SPDX-License-Identifier: GPL-3.0-or-later
// A ship picture for the tests that add a ship's group to a library: a palette and row-run
// bytes made from a seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "container_fixture.h"
#include "library/container/container.h"

namespace morvex::testing {

struct Picture {
    Palette palette;
    Bytes pixels;
};

inline Picture picture(std::size_t colours, std::size_t bytes, std::uint8_t start) {
    return {test_palette(colours, start), test_pixels(bytes, start)};
}

inline Status add(const std::string& path, const std::string& tmp, std::uint16_t group,
                  const Picture& p) {
    return add_ship_group(path, tmp, group, p.palette, p.pixels);
}

}  // namespace morvex::testing
