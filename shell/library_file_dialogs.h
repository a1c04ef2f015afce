// SPDX-License-Identifier: GPL-3.0-or-later
// The open and save dialogs for library files, as the project commands ask for them.
#pragma once

#include <QString>

#include "platform/qt/user_prompts.h"

namespace shell {

// Five filters, as "text|pattern" pairs joined by "|": all libraries, then each kind's filter
// of the kinds table in chooser order.
QString libraryFilter();

inline constexpr char kNewDialogTitle[] = "New DAT file";
inline constexpr char kOpenDialogTitle[] = "Open DAT file";

// A library file dialog that starts in the game folder's "resdata" folder with no file name,
// offering the filter of chooser item `item` (1 to 4) first; gameFolder is the native game
// folder ending in the separator.
platform::FileDialogRequest libraryFileRequest(const QString& title, const QString& gameFolder,
                                               int item);

}  // namespace shell
