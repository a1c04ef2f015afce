// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of Morvex: the MDI frame in which every open library has a window of its
// own, with the project commands, the window arrangement, the two tool window switches, Help
// and About.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <optional>

#include "shell/kind_choices.h"
#include "shell/tiling.h"

class GameCheckWindow;
class HelpWindow;
class LibraryWindow;
class QAction;
class QFrame;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class AboutBox;
class KindChooser;
class ResdataEditor;

// TMaster (the window's objectName "Master"): MdiArea = mdiArea_, Panel1 = buttonPanel_, its
// SpeedButton1..7 = newButton_, openButton_, cascadeButton_, tileSideBySideButton_,
// tileOneAboveButton_, resdataButton_, previewButton_; the menus File1, Window1, Help1 =
// fileMenu_, windowMenu_, helpMenu_ and their items New1, Open1, Exit1, Cascade1, Tilevert1,
// Tilehorz1, CheckGameFolder1, Help2, About1 = newAction_, openAction_, exitAction_,
// cascadeAction_, tileSideBySideAction_, tileOneAboveAction_, checkGameFolderAction_,
// helpAction_, aboutAction_. Each widget and item has that name as objectName. File > Unpack to
// folder... (UnpackFolder1 = unpackAction_) writes the active library as a folder of pictures.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Both folders are native and end in the separator; gameFolder is empty when none was
    // found (startUp then stops the program).
    MainWindow(const QString& programFolder, const QString& gameFolder, QWidget* parent = nullptr);

    // Sets the caption, checks that there is a game folder, maximises the window and creates
    // the working folders. False when there is no game folder: the user has been told and the
    // program must end.
    bool startUp();

    // The windows created after the main window; none is owned, any may be null.
    void setResdataEditor(ResdataEditor* editor) { resdataEditor_ = editor; }
    void setPreview(QWidget* preview) { preview_ = preview; }
    void setChooser(KindChooser* chooser) { chooser_ = chooser; }
    void setAbout(AboutBox* about) { about_ = about; }
    // Help.txt is read from this folder (ending in a separator) rather than the program folder.
    void setHelpFolder(const QString& folder) { helpFolder_ = folder; }

    // The window of the last "Check game folder", or null.
    GameCheckWindow* gameCheckWindow() const;
    // The window that shows Help.txt where the desktop cannot open it, or null.
    HelpWindow* helpWindow() const;

    // The area that holds the library windows.
    QMdiArea* mdiArea() const { return mdiArea_; }

    // The library windows in the frame, in creation order.
    QList<LibraryWindow*> libraryWindows() const;

  signals:
    // The main window has closed: the program ends, whatever tool windows are shown.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void newProject();
    void openProject();
    void cascade();
    void tileSideBySide();
    void tileOneAboveTheOther();
    void checkGameFolder();
    void toggleResdataEditor();
    void togglePreview();
    void showHelp();
    void showAbout();
    // The window menu ends with the list of library windows; the active one is checked.
    void listWindowsInMenu();
    bool mayDropResdataChanges();

    void createMenus();
    void createPanel();
    void createKeyboard();
    // The library window of the active MDI child; null when there is none.
    LibraryWindow* activeLibraryWindow() const;
    QToolButton* speedButton(const QString& caption, const QIcon& glyph, int left, int width);
    void tile(shell::TileDirection direction);
    bool refuseIfAlreadyOpen(const QString& fileName);
    std::optional<shell::KindChoice> chooseKind(const QString& caption);
    QMdiSubWindow* addLibraryWindow(const shell::KindChoice& choice, const QString& path,
                                    const QString& fileName);
    void refreshAndShow(QMdiSubWindow* subWindow);
    void placeInSight(QMdiSubWindow* subWindow);

    QMdiArea* mdiArea_;
    QFrame* buttonPanel_;
    QToolButton* newButton_;
    QToolButton* openButton_;
    QToolButton* cascadeButton_;
    QToolButton* tileSideBySideButton_;
    QToolButton* tileOneAboveButton_;
    QToolButton* resdataButton_;
    QToolButton* previewButton_;
    QMenu* fileMenu_;
    QMenu* windowMenu_;
    QMenu* helpMenu_;
    QAction* newAction_;
    QAction* openAction_;
    QAction* unpackAction_;
    QAction* exitAction_;
    QAction* cascadeAction_;
    QAction* tileSideBySideAction_;
    QAction* tileOneAboveAction_;
    QAction* checkGameFolderAction_;
    QAction* helpAction_;
    QAction* aboutAction_;
    // Keys of the active library window and of the frame (see createKeyboard).
    QAction* refreshKey_;
    QAction* exportKey_;
    QAction* importKey_;
    QAction* nextWindowKey_;

    QString programFolder_;
    // Where Help.txt is: the program folder, or an installed program's data folder.
    QString helpFolder_ = programFolder_;
    QString gameFolder_;
    ResdataEditor* resdataEditor_ = nullptr;
    QWidget* preview_ = nullptr;
    KindChooser* chooser_ = nullptr;
    AboutBox* about_ = nullptr;
    QList<QAction*> windowListActions_;
    QPointer<GameCheckWindow> gameCheck_;
    QPointer<HelpWindow> helpWindow_;
};
