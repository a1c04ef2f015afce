// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wine_registry_file.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text_case.h"

namespace platform {

namespace {

// Finds one string value in the text of a Wine registry file. parse_wine_registry_value() joins
// continued lines, looks for the header of the wanted key and then reads the value lines below it
// until the next header. Names and data keep their escapes until their closing quote or bracket
// has been found, and only then does unescape_wine_text() decode them, so an escaped delimiter
// cannot end them early. No state is kept between calls.
bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that is_hex_digit() accepts: 'F' is lowered to 'f' and gives 5 + 10 = 15.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return lower_ascii(c) - 'a' + 10;
}

// Three bytes are enough because the callers pass at most four hex digits (0xFFFF) or three octal
// ones (0x1FF). For example, 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The physical lines joined where a line ends in a lone continuation backslash, CR dropped.
std::vector<std::string> logical_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    bool continuing = false;
    std::size_t start = 0;
    // start lands one past the end of the text after the last line, so that line is handled
    // whether or not a newline follows it.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (continuing) {
            // The indentation of a continued line is layout and not part of the value.
            const std::size_t first = line.find_first_not_of(" \t");
            line = first == std::string_view::npos ? std::string_view() : line.substr(first);
        }
        std::size_t trailing = 0;
        while (trailing < line.size() && line[line.size() - 1 - trailing] == '\\') {
            ++trailing;
        }
        // Backslashes pair up as escapes, so only an odd count leaves one over to continue the
        // line: two are an escaped backslash, three are that and a continuation.
        continuing = trailing % 2 == 1;
        if (continuing) {
            line.remove_suffix(1);
        }
        current += line;
        if (!continuing) {
            lines.push_back(std::move(current));
            current.clear();
        }
        start = end + 1;
    }
    // Keeps what was gathered when the text ends in the middle of a continued line.
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

// The escaped text of a quoted name or string starting at `text[pos]` (the opening quote);
// `pos` ends after the closing quote. Nothing when the quote is not closed.
std::optional<std::string_view> quoted(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != '"') {
        return std::nullopt;
    }
    const std::size_t begin = pos + 1;
    for (std::size_t i = begin; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            pos = i + 1;
            return text.substr(begin, i - begin);
        }
    }
    return std::nullopt;
}

// The key named on a line "[Key\\Name] 1234567890", unescaped; nothing for other lines.
std::optional<std::string> key_header(std::string_view line) {
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < line.size(); ++i) {
        // An escaped ']' belongs to the key name. What follows the closing bracket is ignored, so
        // "[Software\\Foo] 123" gives "Software\Foo".
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == ']') {
            return unescape_wine_text(line.substr(1, i - 1));
        }
    }
    return std::nullopt;
}

// data points into the line given to value_line() and must be used while that line exists; name is
// a copy of its own.
struct ValueLine {
    std::string name;       // unescaped; empty for "@"
    std::string_view data;  // what follows '='
};

std::optional<ValueLine> value_line(std::string_view line) {
    std::size_t pos = 0;
    ValueLine value;
    // "@" leaves the name empty, so a search for an empty value name finds this line.
    if (!line.empty() && line.front() == '@') {
        pos = 1;
    } else {
        const auto name = quoted(line, pos);
        if (!name) {
            return std::nullopt;
        }
        value.name = unescape_wine_text(*name);
    }
    if (pos >= line.size() || line[pos] != '=') {
        return std::nullopt;
    }
    value.data = line.substr(pos + 1);
    return value;
}

RegistryText string_data(std::string_view data) {
    // The prefix only marks the kind of string and is dropped. str(2):"%A%\\b" is read as %A%\b,
    // with the variable left unexpanded.
    for (std::string_view prefix : {"str(2):", "str:"}) {
        if (data.substr(0, prefix.size()) == prefix) {
            data.remove_prefix(prefix.size());
            break;
        }
    }
    std::size_t pos = 0;
    const auto text = quoted(data, pos);
    if (!text) {
        return {RegistryOutcome::ReadError, {}};
    }
    // Read as a C string, as the Windows calls hand it on: it ends at the first NUL.
    std::string value = unescape_wine_text(*text);
    value.resize(value.find('\0') == std::string::npos ? value.size() : value.find('\0'));
    return {RegistryOutcome::Value, std::move(value)};
}

bool is_string_data(std::string_view data) {
    // substr() shortens its count to what is there, so data shorter than a prefix simply compares
    // unequal.
    return data.substr(0, 1) == "\"" || data.substr(0, 4) == "str:" ||
           data.substr(0, 7) == "str(2):";
}

}  // namespace

std::string unescape_wine_text(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == escaped.size()) {
            out += c;
            continue;
        }
        const char next = escaped[++i];
        switch (next) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'e':
                out += '\x1b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'x': {
                std::uint32_t code = 0;
                std::size_t digits = 0;
                // Takes one to four digits and stops at the first other character: \x41g gives 'A'
                // and then "g". With no digit at all, the 'x' stands for itself.
                while (digits < 4 && i + 1 < escaped.size() && is_hex_digit(escaped[i + 1])) {
                    code = code * 16 + static_cast<std::uint32_t>(hex_value(escaped[++i]));
                    ++digits;
                }
                if (digits == 0) {
                    out += 'x';
                } else {
                    append_utf8(out, code);
                }
                break;
            }
            default:
                // Up to three octal digits form one code: \101 is 1 * 64 + 0 * 8 + 1 = 65, the
                // letter 'A'. Values from 0x80 up become two bytes of UTF-8.
                if (next >= '0' && next <= '7') {
                    std::uint32_t code = static_cast<std::uint32_t>(next - '0');
                    for (int more = 0; more < 2 && i + 1 < escaped.size() &&
                                       escaped[i + 1] >= '0' && escaped[i + 1] <= '7';
                         ++more) {
                        code = code * 8 + static_cast<std::uint32_t>(escaped[++i] - '0');
                    }
                    append_utf8(out, code);
                } else {
                    out += next;  // \\ \" \[ \] and any other escaped character
                }
                break;
        }
    }
    return out;
}

RegistryText parse_wine_registry_value(std::string_view text, std::string_view key,
                                       std::string_view value_name) {
    bool in_key = false;
    bool key_seen = false;
    for (const std::string& line : logical_lines(text)) {
        if (const auto header = key_header(line)) {
            // Only the first block with this key is searched; the next header of whatever name
            // ends the search.
            if (key_seen) {
                break;  // the key's block has ended
            }
            in_key = equal_ignoring_case(*header, key);
            key_seen = in_key;
            continue;
        }
        if (!in_key) {
            continue;
        }
        const auto value = value_line(line);
        // Lines that are not values, such as blank ones, are passed over, and the first value with
        // a matching name decides the result.
        if (!value || !equal_ignoring_case(value->name, value_name)) {
            continue;
        }
        // Tells a value of another type from one that is absent, so the caller gets ReadError and
        // not Missing.
        if (!is_string_data(value->data)) {
            return {RegistryOutcome::ReadError, {}};
        }
        return string_data(value->data);
    }
    return {RegistryOutcome::Missing, {}};
}

}  // namespace platform
