// SPDX-License-Identifier: GPL-3.0-or-later
// "Unpack to folder...": the library of a library window written as a folder of PNG files with
// its manifest (library/folder/folder_unpack.h). The save dialog names the folder's
// library.toml; the result is told in a message box, as Export tells its own.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QAction;
class QWidget;

namespace library_windows {

// The action, named "UnpackFolder", in the window's context menu (right click on the window).
// libraryFile gives the library's path when the action runs; startFolder the folder the dialog
// opens in.
QAction* addUnpackAction(QWidget* window, std::function<std::string()> libraryFile,
                         std::function<QString()> startFolder);

// What an unpack achieved, as the message box words it.
QString unpackMessage(int pictures, int kept, const QStringList& notReproduced,
                      const QString& folder);

}  // namespace library_windows
