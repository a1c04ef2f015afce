// SPDX-License-Identifier: GPL-3.0-or-later
// The plain steps of the New project and Open project commands: the already-open test, the
// library file itself and the resource index line.
#pragma once

#include <QString>
#include <QStringList>

#include "library/base/result.h"
#include "library/kinds/library_kinds.h"

class ResdataEditor;

namespace shell {

// True when a caption contains "(" + fileName + ")", compared with exact case. Only the
// file name counts, not its folder.
bool alreadyOpen(const QStringList& captions, const QString& fileName);

QString alreadyOpenedMessage(const QString& fileName);
QString unexpectedFormatMessage(const QString& fileName);

// Creates an empty library of the kind for the path that the save dialog returned: in its
// folder, under its name in upper case (an existing file of that name in any case is
// replaced). Returns the path that the library window is to use: the chosen path when it now
// names the file (the file system ignores case), else the path that was created. A failure's
// message names the file.
morvex::Result<QString> createLibraryFile(morvex::LibraryKind kind, const QString& chosenPath);

// True when the file at the path is a library of the kind. Only reads the file.
bool isLibraryOfKind(morvex::LibraryKind kind, const QString& path);

// The resource index line for a new library: "Resdata\" + the file name in upper case, put at
// the top of the editor's text unless a line equals "resdata\" + fileName in any case. True
// when the line was added.
bool addResdataLine(ResdataEditor& editor, const QString& fileName);

}  // namespace shell
