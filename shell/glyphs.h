// SPDX-License-Identifier: GPL-3.0-or-later
// The small pictures of the main window's buttons and the program icon, drawn in code.
#pragma once

#include <QIcon>

namespace shell {

QIcon newGlyph();
QIcon openGlyph();
QIcon cascadeGlyph();
QIcon tileSideBySideGlyph();
QIcon tileOneAboveTheOtherGlyph();
QIcon resdataGlyph();
QIcon previewGlyph();
// The program's icon: a 32 x 32 picture of a library sheet.
QIcon programIcon();

}  // namespace shell
