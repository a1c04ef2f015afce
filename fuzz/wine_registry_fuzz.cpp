// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: reading a value out of a Wine registry file. The input is a key name, a 0 byte,
// a value name, a 0 byte and the file's text. A value written plainly into a known key after
// that text must read back.
#include <string>
#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "fuzz/input_reader.h"
#include "platform/wine_registry_file.h"

namespace morvex::fuzz {
namespace {

// Printable characters without the backslash and the quote, which Wine writes escaped.
std::string plain_text(std::string_view text) {
    std::string plain;
    for (char c : text) {
        if (c >= ' ' && c <= '~' && c != '\\' && c != '"') {
            plain.push_back(c);
        }
    }
    return plain;
}

}  // namespace

void wine_registry_input(Input data) {
    InputReader in(data);
    const std::string_view key = in.text_until_zero();
    const std::string_view value_name = in.text_until_zero();
    const Input rest = in.rest();
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

    const platform::RegistryText found = platform::parse_wine_registry_value(text, key, value_name);
    expect(found.outcome == platform::RegistryOutcome::Value || found.text.empty());
    (void)platform::unescape_wine_text(text);

    // A key block of its own at the top of the file, before whatever the input holds.
    const std::string value = plain_text(value_name);
    const std::string file = "WINE REGISTRY Version 2\n\n[Software\\\\Fuzz\\\\Key] 1\n\"Name\"=\"" +
                             value + "\"\n\n" + std::string(text);
    const platform::RegistryText plain =
        platform::parse_wine_registry_value(file, "Software\\Fuzz\\Key", "Name");
    expect(plain.outcome == platform::RegistryOutcome::Value && plain.text == value);
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::wine_registry_input)
