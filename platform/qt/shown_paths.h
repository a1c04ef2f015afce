// SPDX-License-Identifier: GPL-3.0-or-later
// Paths as the user knows them. Elsewhere than on Windows a drive letter is reached through a
// link in the Wine prefix (".../dosdevices/z:" -> "/"), and paths built that way would show the
// link itself; shownPaths() shows where the link leads. The paths the programs read and write
// keep the drive mapping: only what is shown changes.
#pragma once

#include <QString>

namespace platform {

// `text` (a path, or a message naming paths) with every "<prefix>/dosdevices/<drive>:" that
// leads to a folder replaced by that folder; text without such paths is returned unchanged.
QString shownPaths(const QString& text);

// The same with the Wine prefix given (for tests); `prefix` without a trailing separator.
QString shownPaths(const QString& text, const QString& prefix);

}  // namespace platform
