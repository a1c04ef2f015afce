// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "game_tools/craft_preview.h"
#include "game_tools/resdata_editor.h"
#include "platform/install_layout.h"
#include "platform/qt/library_path.h"
#include "platform/qt/single_instance.h"
#include "platform/startup_folders.h"
#include "shell/about_box.h"
#include "shell/glyphs.h"
#include "shell/kind_chooser.h"
#include "shell/right_edge_placement.h"

namespace shell {
namespace {

constexpr int kToolWindowTop = 80;

// Places a tool window flush with the right edge of the screen, frame included, 80 from the
// top.
void placeAtRightEdge(QWidget* window) {
    // The pointer is not kept because the placement makes the window its parent and is deleted
    // with it.
    new RightEdgePlacement(window, kToolWindowTop);
}

}  // namespace

// The separator is added only when missing: on Windows "C:/Morvex" becomes "C:\Morvex\", while the
// root "C:/" becomes "C:\" and gets no second one.
QString programFolderOf(const QString& applicationDirPath) {
    QString folder = QDir::toNativeSeparators(applicationDirPath);
    if (!folder.endsWith(QDir::separator())) {
        folder += QDir::separator();
    }
    return folder;
}

MorvexWindows createMorvexWindows(const QString& programFolder, const QString& gameFolder,
                                  const QString& helpFolder) {
    MorvexWindows windows;
    auto master = std::make_unique<MainWindow>(programFolder, gameFolder);
    if (!helpFolder.isEmpty()) {
        master->setHelpFolder(helpFolder);
    }
    // On failure the struct is still empty, and the main window is destroyed on return.
    if (!master->startUp()) {
        return windows;
    }
    windows.resdataEditor = new ResdataEditor(gameFolder, master.get());
    // The craft preview reads strings.txt and the game executable; the program runs only
    // beside version 2.02 of the game.
    windows.preview = CraftPreview::create(gameFolder, windows.resdataEditor, master.get());
    if (!windows.preview) {
        CraftPreview::tellBadVersion(master.get());
        // Returns a fresh struct because windows.resdataEditor already points to a child of the
        // main window, which is destroyed on leaving this function.
        return MorvexWindows{};
    }
    windows.chooser = new KindChooser(master.get());
    windows.about = new AboutBox(master.get());
    // The main window keeps plain pointers; they are its own children.
    master->setResdataEditor(windows.resdataEditor);
    master->setPreview(windows.preview);
    master->setChooser(windows.chooser);
    master->setAbout(windows.about);

    // Placed before show(), so that the placement's event filter is already installed when the
    // first Show event arrives.
    placeAtRightEdge(windows.resdataEditor);
    windows.resdataEditor->show();
    placeAtRightEdge(windows.preview);
    windows.preview->hide();
    // Ownership moves out only at the end; until then each early return destroys the main window
    // and its children.
    windows.master = std::move(master);
    return windows;
}

int runMorvex(QApplication& app) {
    const QString executable = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    // An installed Morvex keeps its working folders and morvex.ini in the user's folders.
    const platform::InstallLayout layout = platform::install_layout(
        platform::toLibraryPath(programFolderOf(QCoreApplication::applicationDirPath())),
        platform::kApplicationTitle);
    const platform::StartupFolders folders = platform::settle_folders(
        platform::system_startup_sources(platform::toLibraryPath(executable), layout.ini_file));

    platform::SingleInstance instance;
    // A start that finds another instance running ends here with code 0, before any window is
    // made.
    if (instance.notifyRunningInstance()) {
        return 0;
    }
    // Name and icon are set before the windows are created, so code that runs while they are built
    // can already read them.
    QCoreApplication::setApplicationName(QString::fromLatin1(platform::kApplicationTitle));
    QApplication::setWindowIcon(programIcon());

    MorvexWindows windows = createMorvexWindows(platform::fromLibraryPath(layout.working_folder),
                                                platform::fromLibraryPath(folders.game_folder),
                                                platform::fromLibraryPath(layout.data_folder));
    // The user has already been told the reason, so only the exit code is left to give.
    if (!windows.master) {
        return 1;
    }
    // This plain pointer stays valid for the listener because windows lives until the message loop
    // has returned.
    MainWindow* master = windows.master.get();
    instance.listen([master] { platform::SingleInstance::bringToFront(master); });
    // Closing the main window ends the program even while a tool window is shown.
    QObject::connect(master, &MainWindow::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    master->show();
    // The windows are destroyed after the loop ends, while the application object, held by the
    // caller, still exists.
    return app.exec();
}

}  // namespace shell
