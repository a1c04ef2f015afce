// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a text file, and a text file made of lines.
//
// Lines end at LF or CR LF, as the game reads its ship list; a carriage return that no line
// feed follows is no line end and stays inside its line (a line whose end was CR CR LF keeps
// one CR at its end). Lines are otherwise kept byte for byte. A line end at the very end of
// the text does not start another line. Written text ends every line with CR LF, so the text
// of a list of lines that came from a file has exactly the lines that the file had.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sigilmark {

std::vector<std::string> split_text_lines(std::string_view text);

std::string join_crlf_lines(const std::vector<std::string>& lines);

}  // namespace sigilmark
