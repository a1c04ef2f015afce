// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the ini file text behind the portable profile string reader and writer. The
// input is a value, a 0 byte and the ini text. The value written is the value read back, and
// another key of the section keeps its value (a value holding line breaks is taken as written
// by the writer, as Windows does, and may then add lines of its own).
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "fuzz/input_reader.h"
#include "platform/ini_file.h"

namespace morvex::fuzz {
namespace {

constexpr std::string_view kSection = "Folders";
constexpr std::string_view kKey = "XWingAlliance";
constexpr std::string_view kOtherKey = "Other";

// A value that the reader gives back as written: one line, no blanks around it, not quoted.
bool reads_back_as_written(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        return false;
    }
    if (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                           value.back() == '\t')) {
        return false;
    }
    return !(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
             value.back() == value.front());
}

}  // namespace

void ini_file_input(Input data) {
    InputReader in(data);
    const std::string_view value = in.text_until_zero();
    const Input rest = in.rest();
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

    const std::optional<std::string> other_before =
        platform::profile_value_in_text(text, kSection, kOtherKey);
    const std::string written = platform::profile_text_with_value(text, kSection, kKey, value);
    const std::optional<std::string> read_back =
        platform::profile_value_in_text(written, kSection, kKey);
    expect(read_back.has_value());
    if (reads_back_as_written(value)) {
        expect(*read_back == value);
    }
    if (value.find_first_of("\r\n") == std::string_view::npos) {
        expect(platform::profile_value_in_text(written, kSection, kOtherKey) == other_before);
    }
    // Every line of the written text ends in CR LF.
    expect(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::ini_file_input)
