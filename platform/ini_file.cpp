// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "platform/file_bytes.h"
#include "platform/text_case.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {

// Reads and writes single values of INI files. On Windows the two calls that take a path go to the
// system's profile functions; elsewhere the file is read whole and profile_value_in_text or
// profile_text_with_value works on its text. Both of these split the text into lines and locate
// the key with find_section, so reading and writing agree on which line counts. The split lines
// are views into the caller's text, which must outlive them.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view trim_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// One pair of matching quotes around a value is dropped, as the Windows reader does.
std::string strip_quotes(std::string_view value) {
    // The size check leaves a value of one quote character alone, since its front and back are the
    // same character. Only the outer pair goes, so quotes further in are kept.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// Splits at line feeds and drops one carriage return before each, so both styles of line ending
// read alike. A final line break adds no empty line, and an empty text gives no lines.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = next;
    }
    return lines;
}

// The section named on a line "[name]", or nothing when the line is not a section header.
std::optional<std::string_view> section_header(std::string_view line) {
    const std::string_view trimmed = trim_blanks(line);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // Text after the first closing bracket is ignored: "[ Main ] x" names Main. An empty pair of
    // brackets is still a header, with an empty name.
    return trim_blanks(trimmed.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;  // trimmed, quotes still on
};

// Blank lines and lines that start with a semicolon give nothing. A line without an equals sign is
// a key with an empty value. Only the first equals sign divides: a=b=c gives the key a and the
// value b=c.
std::optional<KeyLine> key_line(std::string_view line) {
    const std::string_view trimmed = trim_blanks(line);
    if (trimmed.empty() || trimmed.front() == ';') {
        return std::nullopt;
    }
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) {
        return KeyLine{trimmed, {}};
    }
    return KeyLine{trim_blanks(trimmed.substr(0, equals)), trim_blanks(trimmed.substr(equals + 1))};
}

std::string_view without_utf8_mark(std::string_view text) {
    return text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? text.substr(kUtf8Mark.size()) : text;
}

// Where a section's lines are: its header and the line after its last key line or comment.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t end_of_content = 0;  // the line after the last non-blank line of the section
    std::optional<std::size_t> key;  // the line of the key, when present
};

// Takes the first section whose name matches and the first matching key in it, ignoring case. A
// later section of the same name is not searched, even when the first one lacks the key.
std::optional<SectionSpan> find_section(const std::vector<std::string_view>& lines,
                                        std::string_view section, std::string_view key) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto header = section_header(lines[i]);
        if (!header || !equal_ignoring_case(*header, section)) {
            continue;
        }
        SectionSpan span{i, i + 1, std::nullopt};
        for (std::size_t j = i + 1; j < lines.size() && !section_header(lines[j]); ++j) {
            // With the lines [a], x=1, a blank one and [b], end_of_content for a becomes 2, so a
            // new key goes in above the blank line.
            if (!trim_blanks(lines[j]).empty()) {
                span.end_of_content = j + 1;
            }
            const auto entry = key_line(lines[j]);
            if (!span.key && entry && equal_ignoring_case(entry->key, key)) {
                span.key = j;
            }
        }
        return span;
    }
    return std::nullopt;
}

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

#ifndef _WIN32

std::optional<std::string> read_whole_file(const std::string& path, bool& missing) {
    std::error_code error;
    // A path that cannot be examined does not count as missing, so write_profile_string reports an
    // error for it and does not start a new file.
    missing = !std::filesystem::exists(path, error) && !error;
    return read_file_bytes(path);
}

// Replaces the file's contents by `text`, all or nothing, through the one atomic writer.
morvex::Status replace_file(const std::filesystem::path& target, const std::string& text) {
    morvex::AtomicFileWriter writer(target.string());
    morvex::Status written = writer.open();
    // Each step runs only when the one before it succeeded, so commit is not reached after a
    // failed write.
    if (written) {
        written = writer.write(text.data(), text.size());
    }
    if (written) {
        written = writer.commit();
    }
    if (!written) {
        return morvex::Status::failure("Cannot write " + target.string() + ": " +
                                       writer.failure_reason());
    }
    return morvex::Status::success();
}

#endif

}  // namespace

std::optional<std::string> profile_value_in_text(std::string_view text, std::string_view section,
                                                 std::string_view key) {
    const std::vector<std::string_view> lines = split_lines(without_utf8_mark(text));
    const auto span = find_section(lines, section, key);
    if (!span || !span->key) {
        return std::nullopt;
    }
    // find_section records a key only on a line that key_line could parse, so parsing the same
    // line again gives a value here.
    return strip_quotes(key_line(lines[*span->key])->value);
}

std::string profile_text_with_value(std::string_view text, std::string_view section,
                                    std::string_view key, std::string_view value) {
    // The lines are split without the mark, so its presence is noted here and it is put back in
    // front of the result.
    const bool marked = without_utf8_mark(text).size() != text.size();
    std::vector<std::string_view> lines = split_lines(without_utf8_mark(text));
    // These copies own their text and can be changed, while their indexes still match those in
    // span.
    std::vector<std::string> written(lines.begin(), lines.end());
    const auto span = find_section(lines, section, key);
    if (span && span->key) {
        // The key keeps its spelling in the file, but blanks and quotes on the line are lost: "
        // Speed = 5" with the value 7 becomes "Speed=7".
        const std::string_view name = key_line(lines[*span->key])->key;
        written[*span->key] = std::string(name) + "=" + std::string(value);
    } else if (span) {
        written.insert(written.begin() + static_cast<std::ptrdiff_t>(span->end_of_content),
                       std::string(key) + "=" + std::string(value));
    } else {
        // A new section is set off by a blank line, unless the text is empty or already ends with
        // one.
        if (!written.empty() && !trim_blanks(written.back()).empty()) {
            written.emplace_back();
        }
        written.push_back("[" + std::string(section) + "]");
        written.push_back(std::string(key) + "=" + std::string(value));
    }
    std::string out = marked ? std::string(kUtf8Mark) : std::string();
    for (const std::string& line : written) {
        out += line;
        // Every line gets a carriage return and a line feed, so a text with bare line feeds, or
        // without a final line break, changes even when the value stays the same.
        out += "\r\n";
    }
    return out;
}

std::string read_profile_string(const std::string& path, std::string_view section,
                                std::string_view key, std::string_view default_value,
                                std::size_t buffer_size) {
    // A buffer of size 0 has no room even for the terminating zero, and buffer_size - 1 would wrap
    // round to a huge number further down.
    if (buffer_size == 0) {
        return {};
    }
#ifdef _WIN32
    std::vector<char> buffer(buffer_size, '\0');
    const DWORD length = GetPrivateProfileStringA(
        std::string(section).c_str(), std::string(key).c_str(), std::string(default_value).c_str(),
        buffer.data(), static_cast<DWORD>(buffer_size), path.c_str());
    // The returned length leaves out the terminating zero, so the string holds just the value.
    return std::string(buffer.data(), length);
#else
    bool missing = false;
    const std::optional<std::string> text = read_whole_file(path, missing);
    std::optional<std::string> value;
    if (text) {
        value = profile_value_in_text(*text, section, key);
    }
    std::string result = value ? std::move(*value) : std::string(default_value);
    // Keeps the same limit as the Windows branch, where one place goes to the terminating zero: a
    // buffer_size of 4 leaves 3 characters.
    if (result.size() > buffer_size - 1) {
        result.resize(buffer_size - 1);
    }
    return result;
#endif
}

morvex::Status write_profile_string(const std::string& path, std::string_view section,
                                    std::string_view key, std::string_view value) {
    // Such texts would not read back as written: a line break starts a new line, a closing bracket
    // ends the section name early, and an equals sign in the key moves the start of the value.
    if (has_line_break(section) || has_line_break(key) || has_line_break(value) || key.empty() ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) {
        return morvex::Status::failure("Cannot write " + path +
                                       ": the name or value does not fit on one line");
    }
#ifdef _WIN32
    if (!WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                    std::string(value).c_str(), path.c_str())) {
        return morvex::Status::failure("Cannot write " + path + " (error " +
                                       std::to_string(GetLastError()) + ")");
    }
    return morvex::Status::success();
#else
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target = path;
    // A symbolic link is resolved first, so the new contents go to the file it points to and not
    // to the path of the link itself.
    if (fs::is_symlink(target, error)) {
        target = fs::weakly_canonical(target, error);
        if (error) {
            return morvex::Status::failure("Cannot write " + path + ": " + error.message());
        }
    }
    // A device, a FIFO or a folder is refused before it is read (a FIFO would block the read).
    if (morvex::Status regular = morvex::refuse_unless_regular_file(target.string()); !regular) {
        return morvex::Status::failure("Cannot write " + path + ": " + regular.error());
    }
    bool missing = false;
    const std::optional<std::string> old_text = read_whole_file(target.string(), missing);
    // A missing file is a normal start and counts as empty text. One that exists but cannot be
    // read stops the write, because replacing it would lose its other values.
    if (!old_text && !missing) {
        return morvex::Status::failure("Cannot write " + path + ": the file cannot be read");
    }
    const std::string new_text =
        profile_text_with_value(old_text.value_or(std::string()), section, key, value);
    // An unchanged text is not written again, which leaves the file untouched.
    if (old_text && *old_text == new_text) {
        return morvex::Status::success();
    }
    return replace_file(target, new_text);
#endif
}

}  // namespace platform
