// Sigilmark: edits the icon rectangles of the game's shiplist.txt on its icon sheet.
#include <QApplication>

#include "platform/registry.h"
#include "rectangles/master_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sigilmark 0.1"));
    sigilmark::TMaster master(platform::read_game_executable_entry());
    master.show();
    return application.exec();
}
