// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "game_tools/resdata_editor.h"
#include "library_windows/library_window.h"
#include "platform/qt/library_path.h"
#include "platform/qt/user_prompts.h"
#include "platform/startup_folders.h"
#include "platform/windows_path.h"
#include "shell/about_box.h"
#include "shell/game_check_window.h"
#include "shell/glyphs.h"
#include "shell/help_window.h"
#include "shell/kind_chooser.h"
#include "shell/library_file_dialogs.h"
#include "shell/project_files.h"
#include "shell/window_placement.h"

namespace {

// Runs the frame around the library windows: menus, panel buttons and keys lead to the same few
// private methods. New and Open both go from the kind chooser to a file dialog, a check for a
// window with that file name, addLibraryWindow() and at last refreshAndShow(). The tool windows,
// the chooser and the About box are set from outside after construction and may be null, so their
// users test them first. The help and game check windows are created on demand and delete
// themselves when closed; QPointers notice that.
const QString kError = QStringLiteral("Error");

// The detour over the library path type lets file_name_part() do the splitting; the result goes
// into captions and is what refuseIfAlreadyOpen() compares.
QString fileNameOf(const QString& path) {
    return platform::fromLibraryPath(platform::file_name_part(platform::toLibraryPath(path)));
}

void nameObjects(std::initializer_list<std::pair<QObject*, const char*>> names) {
    for (const auto& [object, name] : names) {
        object->setObjectName(QLatin1String(name));
    }
}

}  // namespace

// The area and the panel are created without a parent and get one from the layout below.
// createPanel() has to run before the layout takes buttonPanel_. helpFolder_ starts as a copy of
// programFolder_, which works because programFolder_ is declared before it; setHelpFolder() may
// replace it later.
MainWindow::MainWindow(const QString& programFolder, const QString& gameFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(programFolder), gameFolder_(gameFolder) {
    setObjectName(QStringLiteral("Master"));
    setWindowIcon(shell::programIcon());
    mdiArea_ = new QMdiArea;
    mdiArea_->setObjectName(QStringLiteral("MdiArea"));
    // Windows tiled or placed beyond the frame keep their size; the area scrolls to them.
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    createPanel();
    createMenus();
    createKeyboard();

    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buttonPanel_);
    // The stretch of 1 gives the area all the height that the fixed panel leaves.
    layout->addWidget(mdiArea_, 1);
    setCentralWidget(client);
    // The first call creates the status bar; nothing is written to it here.
    statusBar();
}

bool MainWindow::startUp() {
    setWindowTitle(QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' '));
    // This test comes before the folders are created, so a start without a game folder leaves none
    // behind.
    if (gameFolder_.isEmpty()) {
        platform::beepAndTell(this, QStringLiteral("XWingAlliance not found"), kError);
        return false;
    }
    // Adding the flag to the present state keeps the others; on a window not yet shown it takes
    // effect with the first show.
    setWindowState(windowState() | Qt::WindowMaximized);
    platform::create_working_folders(platform::toLibraryPath(programFolder_));
    return true;
}

void MainWindow::createMenus() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    newAction_ =
        fileMenu_->addAction(QStringLiteral("&New project..."), this, &MainWindow::newProject);
    openAction_ =
        fileMenu_->addAction(QStringLiteral("&Open project..."), this, &MainWindow::openProject);
    fileMenu_->addSeparator();
    // The active library window written as a folder of pictures (its context menu has it too).
    unpackAction_ = fileMenu_->addAction(QStringLiteral("&Unpack to folder..."), this, [this] {
        // The active window is looked up when the item is triggered, not when the menu is built,
        // since it changes all the time.
        if (LibraryWindow* window = activeLibraryWindow()) {
            window->unpackToFolder();
        }
    });
    // The item is enabled or disabled just before the menu appears, so no code that opens, closes
    // or activates a library window has to keep it up to date.
    connect(fileMenu_, &QMenu::aboutToShow, this,
            [this] { unpackAction_->setEnabled(activeLibraryWindow() != nullptr); });
    fileMenu_->addSeparator();
    newAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // Exit goes through close() and so through closeEvent(), with the same question about
    // resdata.txt as the window's close button.
    exitAction_ = fileMenu_->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exitAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    windowMenu_ = menuBar()->addMenu(QStringLiteral("&Window"));
    cascadeAction_ = windowMenu_->addAction(QStringLiteral("&Cascade"), this, &MainWindow::cascade);
    tileSideBySideAction_ =
        windowMenu_->addAction(QStringLiteral("Tile &vert"), this, &MainWindow::tileSideBySide);
    tileOneAboveAction_ = windowMenu_->addAction(QStringLiteral("Tile &horz"), this,
                                                 &MainWindow::tileOneAboveTheOther);
    windowMenu_->addSeparator();
    checkGameFolderAction_ = windowMenu_->addAction(QStringLiteral("Check &game folder"), this,
                                                    &MainWindow::checkGameFolder);
    // The list of windows is likewise rebuilt at each opening of the menu instead of being
    // maintained.
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::listWindowsInMenu);

    helpMenu_ = menuBar()->addMenu(QStringLiteral("&?"));
    helpAction_ = helpMenu_->addAction(QStringLiteral("&Help"), this, &MainWindow::showHelp);
    helpAction_->setShortcut(QKeySequence(Qt::Key_F1));
    helpMenu_->addSeparator();
    aboutAction_ = helpMenu_->addAction(QStringLiteral("&About..."), this, &MainWindow::showAbout);
    nameObjects({{fileMenu_, "File1"},
                 {windowMenu_, "Window1"},
                 {helpMenu_, "Help1"},
                 {newAction_, "New1"},
                 {openAction_, "Open1"},
                 {unpackAction_, "UnpackFolder1"},
                 {exitAction_, "Exit1"},
                 {cascadeAction_, "Cascade1"},
                 {tileSideBySideAction_, "Tilevert1"},
                 {tileOneAboveAction_, "Tilehorz1"},
                 {checkGameFolderAction_, "CheckGameFolder1"},
                 {helpAction_, "Help2"},
                 {aboutAction_, "About1"}});
}

// The buttons stand at fixed places without a layout. Within a group the gap is 7 pixels (8 + 65 =
// 73, the next starts at 80), between groups 31 (80 + 65 = 145, the next starts at 176). A wider
// button therefore means moving all those to its right. The panel must exist before the first
// speedButton() call, which makes the button its child.
void MainWindow::createPanel() {
    buttonPanel_ = new QFrame;
    buttonPanel_->setObjectName(QStringLiteral("Panel1"));
    buttonPanel_->setFixedHeight(33);
    buttonPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    newButton_ = speedButton(QStringLiteral("New"), shell::newGlyph(), 8, 65);
    openButton_ = speedButton(QStringLiteral("Open"), shell::openGlyph(), 80, 65);
    cascadeButton_ = speedButton(QString(), shell::cascadeGlyph(), 176, 41);
    tileSideBySideButton_ = speedButton(QString(), shell::tileSideBySideGlyph(), 224, 41);
    tileOneAboveButton_ = speedButton(QString(), shell::tileOneAboveTheOtherGlyph(), 272, 41);
    resdataButton_ = speedButton(QStringLiteral("Resdata"), shell::resdataGlyph(), 344, 73);
    previewButton_ = speedButton(QStringLiteral("Preview"), shell::previewGlyph(), 424, 73);
    newButton_->setToolTip(QStringLiteral("New project: create a library (Ctrl+N)"));
    openButton_->setToolTip(QStringLiteral("Open project: open a library (Ctrl+O)"));
    cascadeButton_->setToolTip(QStringLiteral("Cascade the library windows (Alt+W, C)"));
    tileSideBySideButton_->setToolTip(
        QStringLiteral("Tile the library windows side by side (Alt+W, V)"));
    tileOneAboveButton_->setToolTip(
        QStringLiteral("Tile the library windows one above the other (Alt+W, H)"));
    resdataButton_->setToolTip(QStringLiteral("Show or hide the resdata.txt editor"));
    previewButton_->setToolTip(QStringLiteral("Show or hide the craft preview"));

    nameObjects({{newButton_, "SpeedButton1"},
                 {openButton_, "SpeedButton2"},
                 {cascadeButton_, "SpeedButton3"},
                 {tileSideBySideButton_, "SpeedButton4"},
                 {tileOneAboveButton_, "SpeedButton5"},
                 {resdataButton_, "SpeedButton6"},
                 {previewButton_, "SpeedButton7"}});

    connect(newButton_, &QToolButton::clicked, this, &MainWindow::newProject);
    connect(openButton_, &QToolButton::clicked, this, &MainWindow::openProject);
    connect(cascadeButton_, &QToolButton::clicked, this, &MainWindow::cascade);
    connect(tileSideBySideButton_, &QToolButton::clicked, this, &MainWindow::tileSideBySide);
    connect(tileOneAboveButton_, &QToolButton::clicked, this, &MainWindow::tileOneAboveTheOther);
    connect(resdataButton_, &QToolButton::clicked, this, &MainWindow::toggleResdataEditor);
    connect(previewButton_, &QToolButton::clicked, this, &MainWindow::togglePreview);
}

// Keys that act on the active library window, as its buttons would (the window ignores Export
// and Import while their buttons are disabled), and Ctrl+Tab from one library window to the
// next.
void MainWindow::createKeyboard() {
    // Creates an action that is in no menu. Adding it to the main window is what makes its
    // shortcut work; the action is also the window's child and is deleted with it.
    const auto add = [this](const QString& text, const QKeySequence& key, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    // With no library window active, this key and the two after it do nothing.
    refreshKey_ = add(QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5), [this] {
        if (LibraryWindow* window = activeLibraryWindow()) {
            window->refresh();
        }
    });
    exportKey_ = add(QStringLiteral("Export BMP"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        if (LibraryWindow* window = activeLibraryWindow()) {
            window->exportPictures(morvex::ExportFileType::Bmp);
        }
    });
    importKey_ = add(QStringLiteral("Import BMP"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        if (LibraryWindow* window = activeLibraryWindow()) {
            window->importPictures();
        }
    });
    nextWindowKey_ = add(QStringLiteral("Next window"), QKeySequence(Qt::CTRL | Qt::Key_Tab),
                         [this] { mdiArea_->activateNextSubWindow(); });
}

LibraryWindow* MainWindow::activeLibraryWindow() const {
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    // Null both when no child is active and when the active child holds something other than a
    // LibraryWindow, because qobject_cast also yields null for a null widget.
    return active ? qobject_cast<LibraryWindow*>(active->widget()) : nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The question comes before the base class handles the event, so Cancel or a failed save
    // leaves the frame and the tool windows as they were.
    if (!mayDropResdataChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) {
        return;
    }
    // The cast gives both list elements the type QWidget*. The tool windows are not owned here, so
    // they are hidden and not deleted, and before closed() tells the program to end.
    for (QWidget* toolWindow : {static_cast<QWidget*>(resdataEditor_), preview_}) {
        if (toolWindow) {
            toolWindow->hide();
        }
    }
    emit closed();
}

// The lines New project added, and the user's edits, reach the game only through Save: closing
// asks first. True when the program may end.
bool MainWindow::mayDropResdataChanges() {
    // Without an editor there is nothing to lose, and closing goes ahead.
    if (!resdataEditor_ || !resdataEditor_->hasUnsavedChanges()) {
        return true;
    }
    switch (platform::prompts().askSaveDiscardCancel(
        this, QStringLiteral("Save the changes to resdata.txt?"),
        QCoreApplication::applicationName())) {
        case platform::Answer::Yes:
            // The result of saving decides: if it fails, this returns false, closeEvent() ignores
            // the event and the changes are still in the editor.
            return resdataEditor_->saveChanges();
        case platform::Answer::No:
            return true;
        case platform::Answer::Cancel:
            break;
    }
    return false;
}

QToolButton* MainWindow::speedButton(const QString& caption, const QIcon& glyph, int left,
                                     int width) {
    auto* button = new QToolButton(buttonPanel_);
    button->setIcon(glyph);
    button->setText(caption);
    // A button without a caption shows its glyph alone, so that no room is kept for text in its 41
    // pixels.
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextBesideIcon);
    button->setGeometry(left, 6, width, 22);
    return button;
}

// Each step can end the command, and the first three do so before anything is created: no kind
// chosen, no file chosen, or a window with that file name already open. That last check must stay
// ahead of createLibraryFile(), or a library still shown in a window could be replaced on disk
// beneath it.
void MainWindow::newProject() {
    const auto choice = chooseKind(QStringLiteral("New project"));
    if (!choice) {
        return;
    }
    const auto chosen = platform::prompts().saveFile(
        this, shell::libraryFileRequest(QString::fromLatin1(shell::kNewDialogTitle), gameFolder_,
                                        choice->item));
    if (!chosen) {
        return;
    }
    const QString name = fileNameOf(*chosen);
    if (refuseIfAlreadyOpen(name)) {
        return;
    }
    const auto created = shell::createLibraryFile(choice->kind, *chosen);
    if (!created) {
        platform::beepAndTell(this, QString::fromStdString(created.error()), kError);
        return;
    }
    QMdiSubWindow* subWindow = addLibraryWindow(*choice, *created, name);
    // The line is added after the library has been created, so a failed creation leaves the
    // editor's text alone.
    if (resdataEditor_) {
        shell::addResdataLine(*resdataEditor_, name);
    }
    refreshAndShow(subWindow);
}

void MainWindow::openProject() {
    const auto choice = chooseKind(QStringLiteral("Open project"));
    if (!choice) {
        return;
    }
    const auto chosen = platform::prompts().openFile(
        this, shell::libraryFileRequest(QString::fromLatin1(shell::kOpenDialogTitle), gameFolder_,
                                        choice->item));
    if (!chosen) {
        return;
    }
    const QString name = fileNameOf(*chosen);
    if (refuseIfAlreadyOpen(name)) {
        return;
    }
    // The kind comes from the chooser, not from the file, and it decides which sort of window is
    // made. The file is therefore tested against it first, and a file of another kind ends in a
    // message with no window added.
    if (!shell::isLibraryOfKind(choice->kind, *chosen)) {
        platform::beepAndTell(this, shell::unexpectedFormatMessage(name), kError);
        return;
    }
    refreshAndShow(addLibraryWindow(*choice, *chosen, name));
}

void MainWindow::cascade() {
    mdiArea_->cascadeSubWindows();
}

void MainWindow::tileSideBySide() {
    tile(shell::TileDirection::SideBySide);
}

void MainWindow::tileOneAboveTheOther() {
    tile(shell::TileDirection::OneAboveTheOther);
}

void MainWindow::toggleResdataEditor() {
    if (resdataEditor_) {
        // isHidden() is true when the window is hidden, so passing it to setVisible() flips the
        // state: hidden becomes shown and shown becomes hidden.
        resdataEditor_->setVisible(resdataEditor_->isHidden());
    }
}

void MainWindow::togglePreview() {
    if (preview_) {
        preview_->setVisible(preview_->isHidden());
    }
}

// Help.txt opens in the desktop's program for text files; where there is none (or no
// Help.txt), Morvex shows it, or why it cannot, in a window of its own.
void MainWindow::showHelp() {
    const QString path = helpFolder_ + QStringLiteral("Help.txt");
    // openUrl() returns false when the desktop could not open the file, and the code then falls
    // through to the built-in window. A missing file skips the attempt and goes there directly,
    // where showFile() says why it cannot be read.
    if (QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        return;
    }
    // An open help window is used again and stays where the user put it. A closed one has deleted
    // itself and set the QPointer to null, so a new one is made and placed.
    if (!helpWindow_) {
        helpWindow_ = new HelpWindow(this);
        helpWindow_->setAttribute(Qt::WA_DeleteOnClose);
        // At the left, away from the tool windows at the screen's right edge.
        helpWindow_->move(mdiArea_->mapToGlobal(QPoint(24, 24)));
    }
    // This runs for a reused window too, so the file is read anew at each request.
    helpWindow_->showFile(path);
}

HelpWindow* MainWindow::helpWindow() const {
    return helpWindow_.data();
}

void MainWindow::showAbout() {
    if (about_) {
        about_->exec();
    }
}

GameCheckWindow* MainWindow::gameCheckWindow() const {
    return gameCheck_.data();
}

// Reads the game folder as the game does and shows what it would not read as meant.
void MainWindow::checkGameFolder() {
    // Made on demand as the help window is; a report window still open is given a fresh report.
    if (!gameCheck_) {
        gameCheck_ = new GameCheckWindow(this);
        gameCheck_->setAttribute(Qt::WA_DeleteOnClose);
    }
    gameCheck_->showReportOf(gameFolder_);
}

void MainWindow::listWindowsInMenu() {
    // Deleting an action also takes it out of the menu. qDeleteAll() leaves the dangling pointers
    // in the list, so it must be cleared before the next opening, which would otherwise delete
    // them a second time.
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    const QList<QMdiSubWindow*> subWindows = mdiArea_->subWindowList();
    if (subWindows.isEmpty()) {
        return;
    }
    // The separator is kept in the same list, so it goes away with the entries and the menu ends
    // without a stray line when no windows are left.
    windowListActions_.append(windowMenu_->addSeparator());
    for (qsizetype i = 0; i < subWindows.size(); ++i) {
        // The entries outlive the opening of the menu, and a library window may be closed and
        // deleted in the meantime. The guarded pointer is then null and the lambda below does
        // nothing.
        QPointer<QMdiSubWindow> subWindow = subWindows.at(i);
        // The number is the position in creation order and also the access key: the first window
        // becomes "&1 " and its caption. From the tenth on, "&10" has the key 1 again, shared with
        // the first.
        QAction* action = windowMenu_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(subWindow->widget()->windowTitle()));
        action->setCheckable(true);
        action->setChecked(subWindow == mdiArea_->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, subWindow] {
            if (subWindow) {
                mdiArea_->setActiveSubWindow(subWindow);
            }
        });
        windowListActions_.append(action);
    }
}

QList<LibraryWindow*> MainWindow::libraryWindows() const {
    QList<LibraryWindow*> windows;
    for (QMdiSubWindow* subWindow : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* window = qobject_cast<LibraryWindow*>(subWindow->widget())) {
            windows.append(window);
        }
    }
    return windows;
}

// Works on three lists in step: the windows to tile, their minimum sizes and the resulting
// rectangles, where index i means the same window in each. Hidden and minimised windows are left
// out and keep their place. With no window left to tile, the last loop has nothing to do.
void MainWindow::tile(shell::TileDirection direction) {
    QList<QMdiSubWindow*> tiled;
    for (QMdiSubWindow* subWindow : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (subWindow->isVisible() && !subWindow->isMinimized()) {
            tiled.append(subWindow);
        }
    }
    QList<QSize> minimumSizes;
    for (QMdiSubWindow* subWindow : tiled) {
        // A maximised window has to be restored first; otherwise it would not take up the tile's
        // geometry as an ordinary window.
        subWindow->showNormal();
        // Takes the larger value in each direction: a hint of 200 x 150 and a set minimum of 160 x
        // 180 give 200 x 180.
        minimumSizes.append(subWindow->minimumSizeHint().expandedTo(subWindow->minimumSize()));
    }
    // The tiles start at the area's top left corner, whatever it was scrolled to, and fill what
    // the viewport shows beside the scroll bars that they make necessary.
    mdiArea_->horizontalScrollBar()->setValue(0);
    mdiArea_->verticalScrollBar()->setValue(0);
    // One extent serves both bars: the wider of the vertical bar's width and the horizontal bar's
    // height.
    const int scrollBarExtent = std::max(mdiArea_->verticalScrollBar()->sizeHint().width(),
                                         mdiArea_->horizontalScrollBar()->sizeHint().height());
    // maximumViewportSize() is the viewport's size as if no scroll bar were shown. The result thus
    // does not depend on whether bars happen to be visible now, and the extent is passed along for
    // the case that the tiles need them.
    const QList<QRect> rects = shell::tiledRectsInScrollArea(
        mdiArea_->maximumViewportSize(), scrollBarExtent, minimumSizes, direction);
    for (qsizetype i = 0; i < tiled.size(); ++i) {
        tiled.at(i)->setGeometry(rects.at(i));
    }
}

// A missing chooser and a cancelled one give the same empty result, the latter because
// kindChoice() finds no entry for 0. The callers need a single test.
std::optional<shell::KindChoice> MainWindow::chooseKind(const QString& caption) {
    if (!chooser_) {
        return std::nullopt;
    }
    return shell::kindChoice(chooser_->chooseKind(caption));
}

// Compares by caption, and a caption holds the file name without its folder. Two libraries of the
// same name in different folders therefore count as the same one, and the second is refused.
bool MainWindow::refuseIfAlreadyOpen(const QString& fileName) {
    QStringList captions;
    for (QMdiSubWindow* subWindow : mdiArea_->subWindowList()) {
        // addLibraryWindow() sets the caption on the inner widget, so that one is asked first; the
        // frame's own title serves for a child without a widget.
        captions.append(subWindow->widget() ? subWindow->widget()->windowTitle()
                                            : subWindow->windowTitle());
    }
    if (!shell::alreadyOpen(captions, fileName)) {
        return false;
    }
    platform::beepAndTell(this, shell::alreadyOpenedMessage(fileName), kError);
    return true;
}

// Makes the window ready but neither loads nor shows it. The path must be set here because the
// refresh() in refreshAndShow() follows without one. The area takes over the sub-window and with
// it the library window, and closing deletes both, after which the file name can be opened again.
QMdiSubWindow* MainWindow::addLibraryWindow(const shell::KindChoice& choice, const QString& path,
                                            const QString& fileName) {
    LibraryWindow* window = createLibraryWindow(choice.kind, programFolder_);
    window->setLibraryPath(path);
    window->setWindowTitle(shell::libraryCaption(choice, fileName));
    QMdiSubWindow* subWindow = mdiArea_->addSubWindow(window);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    // The window opens whole, list and buttons in view, whatever the area's own choice.
    subWindow->resize(subWindow->sizeHint());
    return subWindow;
}

// Loads before showing, so the window appears with its contents, and places after showing, because
// the area picks a position of its own at the first show. Override cursors are stacked, so each
// set needs its restore.
void MainWindow::refreshAndShow(QMdiSubWindow* subWindow) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The unchecked cast holds because both callers pass a sub-window straight from
    // addLibraryWindow().
    static_cast<LibraryWindow*>(subWindow->widget())->refresh();
    QApplication::restoreOverrideCursor();
    subWindow->show();
    placeInSight(subWindow);
}

// The area places a window when it is first shown, without regard to the tool windows that
// stay on top of it; it goes where they leave it in sight, and in front.
void MainWindow::placeInSight(QMdiSubWindow* subWindow) {
    // All rectangles given to freePlacement() are in viewport coordinates, in which the
    // sub-windows are positioned as well.
    QWidget* viewport = mdiArea_->viewport();
    QList<QRect> covered;
    for (QWidget* toolWindow : {static_cast<QWidget*>(resdataEditor_), preview_}) {
        if (toolWindow && toolWindow->isVisible()) {
            const QRect frame = toolWindow->frameGeometry();
            // Tool windows are placed on the screen, so their corner is converted while the size
            // stays the same. With the viewport at (100, 120) on the screen, a frame at (900, 200)
            // becomes (800, 80). The frame geometry includes the title bar, which covers things
            // too.
            covered.append(QRect(viewport->mapFromGlobal(frame.topLeft()), frame.size()));
        }
    }
    QList<QRect> others;
    for (QMdiSubWindow* other : mdiArea_->subWindowList()) {
        // The new window is visible by now and in the list, so it must be excluded, or it would
        // count as an obstacle to itself.
        if (other != subWindow && other->isVisible() && !other->isMinimized()) {
            others.append(other->geometry());
        }
    }
    // A maximised window fills the area and is not moved, but it is still activated and raised
    // below.
    if (!subWindow->isMaximized()) {
        subWindow->move(shell::freePlacement(viewport->rect(), covered, others, subWindow->size()));
    }
    mdiArea_->setActiveSubWindow(subWindow);
    subWindow->raise();
}
