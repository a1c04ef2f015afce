// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the craft names read from the text of strings.txt.
#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "game_data/craft_names.h"
#include "game_data/game_executable.h"

namespace morvex::fuzz {

void craft_names_input(Input data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const std::vector<std::string> names = craft_names_from_text(text);
    expect(names.size() == std::size_t(kCraftCount));
    for (const std::string& name : names) {
        expect(!name.empty());
        expect(name.size() <= text.size() || name.rfind("*craft_", 0) == 0);
    }
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::craft_names_input)
