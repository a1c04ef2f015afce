// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/arguments.h"

#include <charconv>

namespace morvex::cli {

std::optional<LibraryKind> parse_kind(const std::string& word) {
    return kind_from_name(word);
}

// The value is parsed as unsigned, so "-1" is refused, and "4294967296" is out of range instead of
// wrapping to 0. Leading zeros are accepted: "007" is 7.
std::optional<std::uint32_t> parse_number(const std::string& word, std::uint32_t min,
                                          std::uint32_t max) {
    std::uint32_t value = 0;
    const char* end = word.data() + word.size();
    const auto [last, error] = std::from_chars(word.data(), end, value);
    // Comparing last with end refuses trailing characters, as in "12x". Both min and max are
    // allowed values.
    if (word.empty() || error != std::errc() || last != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// An empty result means the message is already written, so the caller need not print its own.
std::optional<LibraryKind> kind_argument(std::string_view command, const std::string& word,
                                         std::ostream& err) {
    const std::optional<LibraryKind> kind = parse_kind(word);
    if (!kind) {
        err << command << ": \"" << word << "\" is no KIND (hull, map, ship or mission)\n";
    }
    return kind;
}

// With what "ID", word "70000" and the range 0 to 65535, the message after the command reads: ID
// must be a number from 0 to 65535, not "70000".
std::optional<std::uint32_t> number_argument(std::string_view command, std::string_view what,
                                             const std::string& word, std::uint32_t min,
                                             std::uint32_t max, std::ostream& err) {
    const std::optional<std::uint32_t> value = parse_number(word, min, max);
    if (!value) {
        err << command << ": " << what << " must be a number from " << min << " to " << max
            << ", not \"" << word << "\"\n";
    }
    return value;
}

}  // namespace morvex::cli
