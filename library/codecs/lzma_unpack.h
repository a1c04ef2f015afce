// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacking the raw LZMA streams of the 25C pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvex {

inline constexpr std::size_t kLzmaPropertiesBytes = 5;

// Unpacks `data`, 5 bytes of LZMA properties (lc/lp/pb byte, dictionary size) then a raw LZMA1
// stream, into out, out_size bytes at most, and returns the bytes unpacked: fewer when the stream
// ends early, is damaged or has bad properties (then what came before the fault is kept). The
// stream is unpacked straight into out, which serves as the dictionary: nothing is unpacked past
// it, and a dictionary size in the properties larger than out_size allocates nothing more.
// Without the LZMA SDK (MORVEX_HAVE_LZMA undefined) nothing is unpacked.
std::size_t unpack_lzma(std::span<const std::uint8_t> data, std::uint8_t* out,
                        std::size_t out_size);

}  // namespace morvex
