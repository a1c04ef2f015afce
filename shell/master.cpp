/*
 * Builds and runs the main frame: a fixed strip of buttons above an MDI area, with menus and keys
 * that lead to the same slots. New and Open share one path: a kind is chosen, a file is picked, a
 * name already open is refused, the file is created or its format checked, and a library window is
 * added, filled and shown. The constructor only assembles widgets; FormCreate must follow, and its
 * result decides whether the program goes on. The tool windows, chooser and About box arrive later
 * through setters, so their slots do nothing while the pointer is null. The MDI area's own list is
 * the record of what is open.
 */
#include "shell/master.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "game_tools/resdata_editor.h"
#include "library_windows/library_window.h"
#include "platform/qt/library_path.h"
#include "platform/qt/user_prompts.h"
#include "platform/startup_folders.h"
#include "platform/windows_path.h"
#include "shell/about_box.h"
#include "shell/game_check_window.h"
#include "shell/glyphs.h"
#include "shell/kind_chooser.h"
#include "shell/library_file_dialogs.h"
#include "shell/project_files.h"

namespace {

const QString kError = QStringLiteral("Error");

// Goes through the library path form because file_name_part works on that, then back to a QString.
// The folder is dropped here, so what follows (the already-open test, the caption, the resdata
// line) knows a library by its file name alone.
QString fileNameOf(const QString& path) {
    return platform::fromLibraryPath(platform::file_name_part(platform::toLibraryPath(path)));
}

}  // namespace

TMaster::TMaster(const QString& programFolder, const QString& gameFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(programFolder), gameFolder_(gameFolder) {
    setWindowIcon(shell::programIcon());
    MdiArea = new QMdiArea;
    // Windows tiled or placed beyond the frame keep their size; the area scrolls to them.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Panel1 is created in this call without a parent and handed to the layout below, so the call
    // has to come before addWidget(Panel1).
    createPanel();
    createMenus();
    createKeyboard();

    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // The stretch of 1 gives all spare height to the MDI area; the panel keeps its fixed height.
    layout->addWidget(MdiArea, 1);
    setCentralWidget(client);
    // Asking for the status bar is enough: QMainWindow creates it on the first request.
    statusBar();
}

bool TMaster::FormCreate() {
    // The application name is read once, here, so it has to be set before this step runs.
    setWindowTitle(QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' '));
    if (gameFolder_.isEmpty()) {
        platform::beepAndTell(this, QStringLiteral("XWingAlliance not found"), kError);
        return false;
    }
    // Adds the maximised flag to the current state. The window is not shown by this; the state
    // applies when show() is called.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Comes after the game folder check, so a start that is refused makes no folders here.
    platform::create_working_folders(platform::toLibraryPath(programFolder_));
    return true;
}

void TMaster::createMenus() {
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    New1 = File1->addAction(QStringLiteral("&New project..."), this, &TMaster::New1Click);
    Open1 = File1->addAction(QStringLiteral("&Open project..."), this, &TMaster::Open1Click);
    File1->addSeparator();
    // The shortcuts sit on the menu actions only. The panel buttons run the same slots and just
    // name the keys in their tooltips, so a changed key needs its tooltip changed too.
    New1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Exit1 = File1->addAction(QStringLiteral("E&xit"), this, &TMaster::Exit1Click);
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    Window1 = menuBar()->addMenu(QStringLiteral("&Window"));
    Cascade1 = Window1->addAction(QStringLiteral("&Cascade"), this, &TMaster::Cascade1Click);
    Tilevert1 = Window1->addAction(QStringLiteral("Tile &vert"), this, &TMaster::Tilevert1Click);
    Tilehorz1 = Window1->addAction(QStringLiteral("Tile &horz"), this, &TMaster::Tilehorz1Click);
    Window1->addSeparator();
    CheckGameFolder1 = Window1->addAction(QStringLiteral("Check &game folder"), this,
                                          &TMaster::CheckGameFolder1Click);
    // The window list is rebuilt whenever the menu is about to open, so nothing has to be updated
    // when a library window opens, closes or changes its title.
    connect(Window1, &QMenu::aboutToShow, this, &TMaster::Window1Popup);

    Help1 = menuBar()->addMenu(QStringLiteral("&?"));
    Help2 = Help1->addAction(QStringLiteral("&Help"), this, &TMaster::Help2Click);
    Help2->setShortcut(QKeySequence(Qt::Key_F1));
    Help1->addSeparator();
    About1 = Help1->addAction(QStringLiteral("&About..."), this, &TMaster::About1Click);
}

// The buttons are placed by hand, not by a layout, so a changed width means moving the buttons to
// its right. Within a group the gap is 7 pixels (8 + 65 = 73, next at 80); between groups it is 31
// (80 + 65 = 145, next at 176).
void TMaster::createPanel() {
    Panel1 = new QFrame;
    Panel1->setFixedHeight(33);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SpeedButton1 = speedButton(QStringLiteral("New"), shell::newGlyph(), 8, 65);
    SpeedButton2 = speedButton(QStringLiteral("Open"), shell::openGlyph(), 80, 65);
    SpeedButton3 = speedButton(QString(), shell::cascadeGlyph(), 176, 41);
    SpeedButton4 = speedButton(QString(), shell::tileSideBySideGlyph(), 224, 41);
    SpeedButton5 = speedButton(QString(), shell::tileOneAboveTheOtherGlyph(), 272, 41);
    SpeedButton6 = speedButton(QStringLiteral("Resdata"), shell::resdataGlyph(), 344, 73);
    SpeedButton7 = speedButton(QStringLiteral("Preview"), shell::previewGlyph(), 424, 73);
    SpeedButton1->setToolTip(QStringLiteral("New project: create a library (Ctrl+N)"));
    SpeedButton2->setToolTip(QStringLiteral("Open project: open a library (Ctrl+O)"));
    SpeedButton3->setToolTip(QStringLiteral("Cascade the library windows (Alt+W, C)"));
    SpeedButton4->setToolTip(QStringLiteral("Tile the library windows side by side (Alt+W, V)"));
    SpeedButton5->setToolTip(
        QStringLiteral("Tile the library windows one above the other (Alt+W, H)"));
    SpeedButton6->setToolTip(QStringLiteral("Show or hide the resdata.txt editor"));
    SpeedButton7->setToolTip(QStringLiteral("Show or hide the craft preview"));

    connect(SpeedButton1, &QToolButton::clicked, this, &TMaster::New1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMaster::Open1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TMaster::Cascade1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TMaster::Tilevert1Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TMaster::Tilehorz1Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TMaster::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TMaster::SpeedButton7Click);
}

// Keys that act on the active library window, as its buttons would (a disabled button
// ignores its key), and Ctrl+Tab from one library window to the next.
void TMaster::createKeyboard() {
    // Makes an action that belongs to the main window but appears in no menu. The addAction call
    // is what brings the key to life: a QAction's shortcut works only once the action is attached
    // to a widget.
    const auto add = [this](const QString& text, const QKeySequence& key, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    // The three library keys reach their buttons by Qt object name. Button1 is the refresh button,
    // whose slot refreshAndShow also calls to fill a new window.
    RefreshKey = add(QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5),
                     [this] { clickInActiveWindow("Button1"); });
    ExportKey = add(QStringLiteral("Export BMP"), QKeySequence(Qt::CTRL | Qt::Key_E),
                    [this] { clickInActiveWindow("Button2"); });
    ImportKey = add(QStringLiteral("Import BMP"), QKeySequence(Qt::CTRL | Qt::Key_I),
                    [this] { clickInActiveWindow("Button3"); });
    NextWindowKey = add(QStringLiteral("Next window"), QKeySequence(Qt::CTRL | Qt::Key_Tab),
                        [this] { MdiArea->activateNextSubWindow(); });
}

// Searches the active window's content for a child button with this object name. With no active
// window or no such button the key does nothing and reports nothing, so a renamed button silences
// its key without an error. Using click() sends the button's own signals, so key and mouse run the
// same code.
void TMaster::clickInActiveWindow(const char* buttonName) {
    QMdiSubWindow* active = MdiArea->activeSubWindow();
    if (!active || !active->widget()) {
        return;
    }
    auto* button = active->widget()->findChild<QAbstractButton*>(QLatin1String(buttonName));
    if (button && button->isEnabled()) {
        button->click();
    }
}

void TMaster::closeEvent(QCloseEvent* event) {
    // The base class decides first whether the close is accepted. A refused close must leave the
    // tool windows as they are and must not emit closed.
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) {
        return;
    }
    // The cast gives both entries the type QWidget*, which the braced list needs to deduce one
    // element type.
    for (QWidget* toolWindow : {static_cast<QWidget*>(resdataEditor_), preview_}) {
        if (toolWindow) {
            toolWindow->hide();
        }
    }
    emit closed();
}

// Needs Panel1 to exist, as the button becomes its child. At y 6 and 22 high in a panel of 33, it
// leaves 6 pixels above and 5 below. An empty caption gives a button with the icon alone.
QToolButton* TMaster::speedButton(const QString& caption, const QIcon& glyph, int left, int width) {
    auto* button = new QToolButton(Panel1);
    button->setIcon(glyph);
    button->setText(caption);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextBesideIcon);
    button->setGeometry(left, 6, width, 22);
    return button;
}

// Each early return comes before anything is created or added, so a cancelled dialog leaves no
// trace.
void TMaster::New1Click() {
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
    // Has to run before createLibraryFile, because that call replaces a file already there with an
    // empty library.
    if (refuseIfAlreadyOpen(name)) {
        return;
    }
    const auto created = shell::createLibraryFile(choice->kind, *chosen);
    if (!created) {
        platform::beepAndTell(this, QString::fromStdString(created.error()), kError);
        return;
    }
    // The window works on the path that was really created, which may carry the name in upper
    // case, while the caption keeps the name as chosen.
    QMdiSubWindow* subWindow = addLibraryWindow(*choice, *created, name);
    if (resdataEditor_) {
        shell::addResdataLine(*resdataEditor_, name);
    }
    refreshAndShow(subWindow);
}

// Follows New1Click but only reads the file, and leaves the resdata text alone.
void TMaster::Open1Click() {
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
    // The file must match the kind picked before the dialog; a library of another kind is refused
    // with a message and gets no window.
    if (!shell::isLibraryOfKind(choice->kind, *chosen)) {
        platform::beepAndTell(this, shell::unexpectedFormatMessage(name), kError);
        return;
    }
    refreshAndShow(addLibraryWindow(*choice, *chosen, name));
}

void TMaster::Exit1Click() {
    // Goes through close() so that closeEvent runs and closed is emitted, just as when the user
    // closes the frame.
    close();
}

void TMaster::Cascade1Click() {
    MdiArea->cascadeSubWindows();
}

// "Vert" refers to the dividing lines: the windows stand side by side. Tilehorz1Click puts them
// one above the other.
void TMaster::Tilevert1Click() {
    tile(shell::TileDirection::SideBySide);
}

void TMaster::Tilehorz1Click() {
    tile(shell::TileDirection::OneAboveTheOther);
}

void TMaster::SpeedButton6Click() {
    if (resdataEditor_) {
        // A minimised editor does not count as hidden, so a click then hides it instead of
        // restoring it.
        resdataEditor_->setVisible(resdataEditor_->isHidden());
    }
}

void TMaster::SpeedButton7Click() {
    if (preview_) {
        preview_->setVisible(preview_->isHidden());
    }
}

void TMaster::Help2Click() {
    // The name is appended directly because programFolder_ ends in the separator.
    QDesktopServices::openUrl(QUrl::fromLocalFile(programFolder_ + QStringLiteral("Help.txt")));
}

void TMaster::About1Click() {
    if (about_) {
        about_->exec();
    }
}

GameCheckWindow* TMaster::gameCheckWindow() const {
    return gameCheck_.data();
}

// Reads the game folder as the game does and shows what it would not read as meant.
void TMaster::CheckGameFolder1Click() {
    // gameCheck_ is a QPointer and turns null when the window deletes itself on close. An open
    // window is therefore reused for the new report, and a closed one is replaced by a fresh
    // window.
    if (!gameCheck_) {
        gameCheck_ = new GameCheckWindow(this);
        gameCheck_->setAttribute(Qt::WA_DeleteOnClose);
    }
    gameCheck_->showReportOf(gameFolder_);
}

// The window menu ends with the list of library windows; the active one is checked.
void TMaster::Window1Popup() {
    // Deleting an action also takes it out of the menu. Without this step the separator and the
    // entries would pile up with each opening.
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    const QList<QMdiSubWindow*> subWindows = MdiArea->subWindowList();
    if (subWindows.isEmpty()) {
        return;
    }
    windowListActions_.append(Window1->addSeparator());
    for (qsizetype i = 0; i < subWindows.size(); ++i) {
        // The lambda below keeps this guarded pointer, so a window destroyed before the entry is
        // triggered is skipped rather than used.
        QPointer<QMdiSubWindow> subWindow = subWindows.at(i);
        // Numbers start at 1 and the ampersand makes the digit a menu key: a first window titled
        // "Ships" is listed as "1 Ships" and chosen with 1.
        QAction* action = Window1->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(subWindow->widget()->windowTitle()));
        action->setCheckable(true);
        action->setChecked(subWindow == MdiArea->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, subWindow] {
            if (subWindow) {
                MdiArea->setActiveSubWindow(subWindow);
            }
        });
        windowListActions_.append(action);
    }
}

// Sub windows holding anything other than a LibraryWindow are left out. The pointers stay owned by
// the frame and die when their windows close, so use the list at once and don't store it.
QList<LibraryWindow*> TMaster::libraryWindows() const {
    QList<LibraryWindow*> windows;
    for (QMdiSubWindow* subWindow : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* window = qobject_cast<LibraryWindow*>(subWindow->widget())) {
            windows.append(window);
        }
    }
    return windows;
}

// Hidden and minimised windows take no tile and stay as they are; the others are tiled in creation
// order, so repeating the command gives the same arrangement.
void TMaster::tile(shell::TileDirection direction) {
    QList<QMdiSubWindow*> tiled;
    for (QMdiSubWindow* subWindow : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (subWindow->isVisible() && !subWindow->isMinimized()) {
            tiled.append(subWindow);
        }
    }
    QList<QSize> minimumSizes;
    for (QMdiSubWindow* subWindow : tiled) {
        // A maximised window has to return to its normal state before it can take the rectangle of
        // a tile.
        subWindow->showNormal();
        // Takes the larger value in each dimension: a hint of 300 x 200 and a set minimum of 250 x
        // 240 give 300 x 240.
        minimumSizes.append(subWindow->minimumSizeHint().expandedTo(subWindow->minimumSize()));
    }
    const QList<QRect> rects =
        shell::tiledRects(MdiArea->viewport()->rect(), minimumSizes, direction);
    // Relies on tiledRects returning one rectangle for each minimum size, in the same order.
    for (qsizetype i = 0; i < tiled.size(); ++i) {
        tiled.at(i)->setGeometry(rects.at(i));
    }
}

// An empty result, which a missing chooser gives as well, makes New1Click and Open1Click stop
// without a message.
std::optional<shell::KindChoice> TMaster::chooseKind(const QString& caption) {
    if (!chooser_) {
        return std::nullopt;
    }
    return shell::kindChoice(chooser_->chooseKind(caption));
}

// Judges by the window captions, so the text from shell::libraryCaption has to keep the "(file
// name)" part that alreadyOpen looks for. True means the user has been told and the caller must
// stop.
bool TMaster::refuseIfAlreadyOpen(const QString& fileName) {
    QStringList captions;
    for (QMdiSubWindow* subWindow : MdiArea->subWindowList()) {
        captions.append(subWindow->widget() ? subWindow->widget()->windowTitle()
                                            : subWindow->windowTitle());
    }
    if (!shell::alreadyOpen(captions, fileName)) {
        return false;
    }
    platform::beepAndTell(this, shell::alreadyOpenedMessage(fileName), kError);
    return true;
}

// Adds the window without filling or showing it; the callers pass the result to refreshAndShow for
// that.
QMdiSubWindow* TMaster::addLibraryWindow(const shell::KindChoice& choice, const QString& path,
                                         const QString& fileName) {
    LibraryWindow* window = createLibraryWindow(choice.kind, programFolder_);
    window->setLibraryPath(path);
    window->setWindowTitle(shell::libraryCaption(choice, fileName));
    QMdiSubWindow* subWindow = MdiArea->addSubWindow(window);
    // Closing destroys the sub window together with its library window, which also removes its
    // caption from the already-open test and the window list.
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    // The window opens whole, list and buttons in view, whatever the area's own choice.
    subWindow->resize(subWindow->sizeHint());
    return subWindow;
}

// Fills the list before show(), so the window first appears with its content. Override cursors
// stack, so the set call needs its matching restore. The unchecked cast holds because both callers
// pass a sub window made by addLibraryWindow.
void TMaster::refreshAndShow(QMdiSubWindow* subWindow) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    static_cast<LibraryWindow*>(subWindow->widget())->Button1Click();
    QApplication::restoreOverrideCursor();
    subWindow->show();
}
