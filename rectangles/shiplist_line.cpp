// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/shiplist_line.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sigilmark {
namespace {

// Number of fields in a rectangle, and also the number of commas counted back to find where they
// start.
constexpr int kFieldCount = 4;
constexpr std::size_t kNumberWidth = 3;

std::string without_blanks(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c != ' ') {
            kept.push_back(c);
        }
    }
    return kept;
}

std::string not_a_number(std::string_view text) {
    return "'" + std::string(text) + "' is not a whole number.";
}

}  // namespace

// For "X,1,2,3,4, " plus a carriage return, the return and the blank are stepped over and the
// comma before them is found, giving 9, the length of "X,1,2,3,4". If no comma stands there, the
// blanks still belong to the body. At most one empty field is dropped.
std::size_t body_length(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == '\r') {
        --end;
    }
    std::size_t field = end;
    while (field > 0 && line[field - 1] == ' ') {
        --field;
    }
    return field > 0 && line[field - 1] == ',' ? field - 1 : end;
}

// Counting backwards leaves commas in the text before the fields without effect. In "X,1,2,3,4"
// the fourth comma from the end is at 1, so the result is 2.
std::optional<std::size_t> tail_start(std::string_view line) {
    int commas = 0;
    for (std::size_t i = body_length(line); i > 0; --i) {
        if (line[i - 1] == ',' && ++commas == kFieldCount) {
            return i;
        }
    }
    return std::nullopt;
}

std::string_view rectangle_tail(std::string_view line) {
    const std::size_t start = tail_start(line).value_or(0);
    // The start is never past the body's end, because tail_start searches inside the body only;
    // the subtraction cannot wrap.
    return line.substr(start, std::min(body_length(line) - start, kMaxTailLength));
}

morvex::Result<std::int32_t> read_whole_number(std::string_view field) {
    const std::string text = without_blanks(field);
    std::string_view digits = text;
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts none for an unsigned type. A second
    // sign, as in "--5", then makes the parse fail.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return morvex::Result<std::int32_t>::failure(not_a_number(text));
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // The negative range reaches one further: -2147483648 is accepted, 2147483648 is refused.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    // The end check refuses text with something left after the digits, such as "12a".
    if (error != std::errc() || end != digits.data() + digits.size() || magnitude > limit) {
        return morvex::Result<std::int32_t>::failure(not_a_number(text));
    }
    // Negated in 64 bits, since 2147483648 does not fit 32 bits before its sign is applied.
    const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude);
}

morvex::Result<IconRect> read_icon_rect(std::string_view line) {
    std::string_view rest = rectangle_tail(line);
    std::array<std::int32_t, kFieldCount> numbers{};
    for (int i = 0; i < kFieldCount; ++i) {
        const std::size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        // After the last comma the rest becomes empty, so each missing field reaches
        // read_whole_number as empty text and fails there.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const morvex::Result<std::int32_t> number = read_whole_number(field);
        if (!number) {
            return morvex::Result<IconRect>::failure(number.error());
        }
        numbers[i] = *number;
    }
    return IconRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// 7 becomes "7" and two blanks, while -12 already has three characters and gets none.
std::string written_number(std::int32_t value) {
    std::string text = std::to_string(value);
    if (text.size() < kNumberWidth) {
        text.append(kNumberWidth - text.size(), ' ');
    }
    return text;
}

std::string written_tail(const IconRect& rect) {
    return written_number(rect.left) + "," + written_number(rect.top) + "," +
           written_number(rect.right) + "," + written_number(rect.bottom);
}

// With 10,20,30,40 the line "X,1,2,3,4," becomes "X,10 ,20 ,30 ,40 ,". Both cut positions are
// taken from the old line, so the text before the fields and the ending are copied unchanged.
std::string line_with_rect(std::string_view line, const IconRect& rect) {
    const std::size_t start = tail_start(line).value_or(0);
    return std::string(line.substr(0, start)) + written_tail(rect) +
           std::string(line.substr(body_length(line)));
}

}  // namespace sigilmark
