// SPDX-License-Identifier: GPL-3.0-or-later
// Morvex: the editor of X-Wing Alliance's image libraries.
#include <QApplication>

#include "shell/startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return shell::runMorvex(app);
}
