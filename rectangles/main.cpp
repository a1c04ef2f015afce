// SPDX-License-Identifier: GPL-3.0-or-later
// Sigilmark: edits the icon rectangles of the game's shiplist.txt on its icon sheet.
#include <QApplication>

#include "platform/registry.h"
#include "rectangles/sigilmark_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(sigilmark::kApplicationTitle));
    sigilmark::SigilmarkWindow master(platform::read_game_executable_entry());
    master.show();
    return application.exec();
}
