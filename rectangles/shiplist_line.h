// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the icon rectangle at the end of a ship list line.
//
// A line is any text followed by four comma-separated fields: left, top, right, bottom. The
// fields start after the fourth comma counted from the end of the line's body; a body with
// fewer than four commas is read whole. Only the first 255 characters of that tail are read,
// blanks inside a field are ignored, and each field must then be a whole number.
//
// The body is the line without its ending: the carriage returns at its very end (what is left
// of a CR CR LF line end), and before them an empty last field, a comma followed by nothing but
// blanks. The game reads the rectangle of such a line from the four fields before the empty
// one, and writing keeps the ending as it was.
//
// A tail with fewer than four fields lacks numbers: each missing field reads as empty text,
// which is no whole number, so such a line is refused with the same message as an empty field.
// Writing never depends on the old numbers: the new tail replaces everything of the body after
// its fourth comma from the end, or the whole body when it has fewer than four commas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/base/result.h"
#include "rectangles/icon_rect.h"

namespace sigilmark {

// The longest tail that is read.
inline constexpr std::size_t kMaxTailLength = 255;

// The length of the line's body: the line without its trailing carriage returns and without
// an empty last field before them.
std::size_t body_length(std::string_view line);

// The position just after the fourth comma from the end of the body; nothing when the body
// holds fewer.
std::optional<std::size_t> tail_start(std::string_view line);

// The text the numbers are read from: what follows the fourth comma from the end of the body
// (or the whole body), at most kMaxTailLength characters.
std::string_view rectangle_tail(std::string_view line);

// One field with its blanks removed, as a whole number; the message names the text otherwise.
morvex::Result<std::int32_t> read_whole_number(std::string_view field);

// The icon rectangle of a line. Fails with "'text' is not a whole number." for the first field
// that is not one (blanks removed; empty text for a field the line lacks).
morvex::Result<IconRect> read_icon_rect(std::string_view line);

// A number as written into the list: its digits (with a minus sign when negative) followed by
// blanks up to 3 characters; longer numbers are written whole.
std::string written_number(std::int32_t value);

// The four numbers written and joined by commas.
std::string written_tail(const IconRect& rect);

// The line with its tail replaced by the written rectangle; the line's ending is kept.
std::string line_with_rect(std::string_view line, const IconRect& rect);

}  // namespace sigilmark
