// SPDX-License-Identifier: GPL-3.0-or-later
// A library held in memory (the bytes that pack makes of a folder) read as read_entries reads
// a library file (container.h): the same checks of every length against the bytes there, the
// same entries, the same reason when the entries stop early.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "library/base/result.h"
#include "library/container/container.h"

namespace morvex {

// The header, the group records that lie wholly inside the bytes and every image entry that
// walks. name stands for the bytes in messages. Fails as read_entries does: with
// no_library_message(name) when the bytes do not start with the library signature, and when
// they are too short for a header.
Result<LibraryContents> parse_library_bytes(std::span<const std::uint8_t> bytes,
                                            const std::string& name);

}  // namespace morvex
