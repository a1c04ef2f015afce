// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/findings.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace morvex::check {

namespace {

// Collects findings in the order they are reported and turns them into text. error, warning and
// note append to one list that differs only in severity; report sends each item through
// format_finding and ends with totals from errors and warnings. File names and texts are stored as
// given and escaped only when a line is formatted, so all() returns them raw.
const char* severity_word(Severity severity) {
    switch (severity) {
        case Severity::Error:
            return "error";
        case Severity::Warning:
            return "warning";
        case Severity::Note:
            return "note";
    }
    return "";
}

// Control characters as C escapes ("\r", "\t", "\x1b"), so that a line never moves the
// cursor or changes the terminal.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the test below; as
        // unsigned they pass, so UTF-8 text comes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                constexpr char kHex[] = "0123456789abcdef";
                out += "\\x";
                // The high four bits give the first digit and the low four the second: 0x7F
                // becomes "\x7f".
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            }
        }
    }
    return out;
}

}  // namespace

void Findings::error(std::string file, std::string text, std::optional<int> line) {
    all_.push_back({Severity::Error, std::move(file), line, std::move(text)});
}

void Findings::warning(std::string file, std::string text, std::optional<int> line) {
    all_.push_back({Severity::Warning, std::move(file), line, std::move(text)});
}

void Findings::note(std::string file, std::string text, std::optional<int> line) {
    all_.push_back({Severity::Note, std::move(file), line, std::move(text)});
}

// Counted from the list at each call, so there is no separate total to keep in step with it.
int Findings::errors() const {
    return int(std::count_if(all_.begin(), all_.end(),
                             [](const Finding& f) { return f.severity == Severity::Error; }));
}

int Findings::warnings() const {
    return int(std::count_if(all_.begin(), all_.end(),
                             [](const Finding& f) { return f.severity == Severity::Warning; }));
}

std::string Findings::report() const {
    std::string text;
    for (const Finding& f : all_) {
        text += format_finding(f) + "\n";
    }
    text += std::to_string(errors()) + " errors, " + std::to_string(warnings()) + " warnings\n";
    return text;
}

std::string format_finding(const Finding& finding) {
    std::string text =
        std::string(severity_word(finding.severity)) + ": " + printable(finding.file);
    // A finding without a line number goes straight from the file to the text.
    if (finding.line) {
        text += ":" + std::to_string(*finding.line);
    }
    // Only the file and the text are escaped; the newline between findings is added by report.
    return text + ": " + printable(finding.text);
}

}  // namespace morvex::check
