// SPDX-License-Identifier: GPL-3.0-or-later
// The game folder as Sigilmark finds it, and where its two file dialogs start.
//
// The folder is Windows text ending in "\" or ":" (or empty); it becomes a native path only
// where a dialog is given its initial folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace sigilmark {

// The game folder from the game's registry entry: everything up to and including the last
// "\" or ":" of the executable's path; empty when the entry is missing; "c:\" when it could
// not be read.
std::string game_folder_from_entry(const platform::RegistryText& entry);

// Where the icon sheet dialog starts: the game folder + "Frontres\Sigilmarks\".
std::string sheet_dialog_folder(std::string_view game_folder);

}  // namespace sigilmark
