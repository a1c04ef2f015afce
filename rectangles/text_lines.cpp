// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/text_lines.h"

namespace sigilmark {

// Cuts text at LF or CR LF and joins lines with CR LF: "a\r\n\nb" splits into "a", "" and "b", and
// empty text gives no lines.
std::vector<std::string> split_text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        // Without feed > start, a text that begins with LF would be read at index -1.
        const bool crlf = feed > start && text[feed - 1] == '\r';
        lines.emplace_back(text.substr(start, feed - start - (crlf ? 1 : 0)));
        start = feed + 1;
    }
    return lines;
}

std::string join_crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace sigilmark
