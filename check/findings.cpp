#include "check/findings.h"

#include <algorithm>
#include <utility>

namespace morvex::check {

namespace {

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
    std::string text = std::string(severity_word(finding.severity)) + ": " + finding.file;
    if (finding.line) {
        text += ":" + std::to_string(*finding.line);
    }
    return text + ": " + finding.text;
}

}  // namespace morvex::check
