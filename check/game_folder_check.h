// Reads a game folder as the game reads it and reports what the game would not read as meant:
// resdata.txt (resdata_check.h), each library it lists (library_check.h), the HULL and MAP ids
// and the craft numbers of the executable (craft_numbers_check.h), and shiplist.txt
// (shiplist_check.h). Nothing in the folder is changed.
#pragma once

#include <string>

#include "check/findings.h"

namespace morvex::check {

// `folder` is a native path.
Findings check_game_folder(const std::string& folder);

}  // namespace morvex::check
