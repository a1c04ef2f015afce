// SPDX-License-Identifier: GPL-3.0-or-later
// The LZMA SDK's encoder, for the tests of a build without liblzma (Windows): packs `raw` as the
// 5 bytes of LZMA properties then a raw LZMA1 stream ended by an end marker. Empty on failure.
#pragma once

#include <cstdint>
#include <vector>

namespace morvex::testing {

std::vector<std::uint8_t> lzma_sdk_encode(const std::vector<std::uint8_t>& raw);

}  // namespace morvex::testing
