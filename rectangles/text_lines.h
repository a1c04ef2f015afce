// The lines of a text file, and a text file made of lines.
//
// Lines are split at CR LF, LF or CR alone and kept otherwise unchanged, byte for byte. A line
// end at the very end of the text does not start another line. Written text ends every line
// with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sigilmark {

std::vector<std::string> split_text_lines(std::string_view text);

std::string join_crlf_lines(const std::vector<std::string>& lines);

}  // namespace sigilmark
