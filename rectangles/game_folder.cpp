// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/game_folder.h"

namespace sigilmark {

std::string game_folder_from_entry(const platform::RegistryText& entry) {
    switch (entry.outcome) {
        case platform::RegistryOutcome::Value: {
            // "C:\Game\ship.exe" gives "C:\Game\", "C:ship.exe" gives "C:", and a bare "ship.exe"
            // gives an empty folder.
            const std::size_t last = entry.text.find_last_of("\\:");
            return last == std::string::npos ? std::string() : entry.text.substr(0, last + 1);
        }
        case platform::RegistryOutcome::Missing:
            return std::string();
        case platform::RegistryOutcome::ReadError:
            return "c:\\";
    }
    return std::string();
}

std::string sheet_dialog_folder(std::string_view game_folder) {
    // No separator is added: game_folder must bring its own "\" or ":", and an empty one yields a
    // relative folder.
    return std::string(game_folder) + "Frontres\\Sigilmarks\\";
}

}  // namespace sigilmark
