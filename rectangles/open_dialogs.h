// SPDX-License-Identifier: GPL-3.0-or-later
// The two file-open dialogs of Sigilmark: the icon sheet (OpenDialog1) and the ship list
// (OpenDialog2), each starting in its folder below the game folder.
#pragma once

#include <string_view>

#include "platform/qt/user_prompts.h"

namespace sigilmark {

// "Open licon", lic*.bmp, starting in the game folder + "Frontres\Sigilmarks\".
platform::FileDialogRequest sheetDialog(std::string_view gameFolder);

// "Open shiplist", shiplist.txt preset, starting in the game folder.
platform::FileDialogRequest shiplistDialog(std::string_view gameFolder);

}  // namespace sigilmark
