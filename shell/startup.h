// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up of Morvex: folders, single instance, the windows in their order, the loop.
#pragma once

#include <QString>
#include <memory>

#include "shell/main_window.h"

class QApplication;
class QWidget;
class AboutBox;
class KindChooser;
class ResdataEditor;

namespace shell {

// The windows of a running Morvex. The main window owns the others (they are its children),
// so they all go with it.
struct MorvexWindows {
    std::unique_ptr<MainWindow> master;  // null when the program must end (the user was told why)
    ResdataEditor* resdataEditor = nullptr;
    QWidget* preview = nullptr;
    KindChooser* chooser = nullptr;
    AboutBox* about = nullptr;
};

// The program folder for the executable's folder: native, ending in the separator.
QString programFolderOf(const QString& applicationDirPath);

// Creates, in this order, the main window (which checks the game folder and makes the working
// folders), the resdata.txt editor, the craft preview (which ends start-up, after telling the
// user, when the game executable is not version 2.02), the chooser and the About box; places
// the editor at the right edge of the screen, 80 from the top, and shows it; places the
// preview likewise, hidden. Both folders are native and end in the separator; gameFolder is
// empty when none was found. The main window is not shown yet.
// helpFolder holds Help.txt; empty: the program folder.
MorvexWindows createMorvexWindows(const QString& programFolder, const QString& gameFolder,
                                  const QString& helpFolder = QString());

// The whole start-up and the message loop; returns the exit code.
int runMorvex(QApplication& app);

}  // namespace shell
