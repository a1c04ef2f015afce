// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 (FIPS 180-4) of a run of bytes, for the manifest's hashes of the PNG files: own code
// of a few dozen lines, so that every build (the MinGW one too) hashes alike with no library.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace morvex {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);

// The digest as 64 lowercase hex digits.
std::string sha256_hex(std::span<const std::uint8_t> bytes);

}  // namespace morvex
