// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the words of the command line: library kinds and numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "library/kinds/library_kinds.h"

namespace morvex::cli {

// "hull", "map", "ship" or "mission".
std::optional<LibraryKind> parse_kind(const std::string& word);

// The same, telling err when the word is no kind.
std::optional<LibraryKind> kind_argument(std::string_view command, const std::string& word,
                                         std::ostream& err);

// A whole decimal number from min to max; nothing for anything else.
std::optional<std::uint32_t> parse_number(const std::string& word, std::uint32_t min,
                                          std::uint32_t max);

// The same, telling err what was expected when the word is no such number.
std::optional<std::uint32_t> number_argument(std::string_view command, std::string_view what,
                                             const std::string& word, std::uint32_t min,
                                             std::uint32_t max, std::ostream& err);

}  // namespace morvex::cli
