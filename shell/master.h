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
class LibraryWindow;
class QAction;
class QFrame;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class TAbout;
class TCHOOSE;
class TTOOL0;

class TMaster : public QMainWindow {
    Q_OBJECT
  public:
    // Both folders are native and end in the separator; gameFolder is empty when none was
    // found (FormCreate then stops the program).
    TMaster(const QString& programFolder, const QString& gameFolder, QWidget* parent = nullptr);

    // The creation step: the caption, the game folder check, the maximised state and the
    // working folders. False when there is no game folder: the user has been told and the
    // program must end.
    bool FormCreate();

    // The windows created after the main window; none is owned, any may be null.
    void setResdataEditor(TTOOL0* editor) { resdataEditor_ = editor; }
    void setPreview(QWidget* preview) { preview_ = preview; }
    void setChooser(TCHOOSE* chooser) { chooser_ = chooser; }
    void setAbout(TAbout* about) { about_ = about; }

    // The window of the last "Check game folder", or null.
    GameCheckWindow* gameCheckWindow() const;

    // The library windows in the frame, in creation order.
    QList<LibraryWindow*> libraryWindows() const;

    QMdiArea* MdiArea;
    QFrame* Panel1;
    QToolButton* SpeedButton1;  // New
    QToolButton* SpeedButton2;  // Open
    QToolButton* SpeedButton3;  // Cascade
    QToolButton* SpeedButton4;  // Tile vertically
    QToolButton* SpeedButton5;  // Tile horizontally
    QToolButton* SpeedButton6;  // Resdata
    QToolButton* SpeedButton7;  // Preview
    QMenu* File1;
    QMenu* Window1;
    QMenu* Help1;
    QAction* New1;
    QAction* Open1;
    QAction* Exit1;
    QAction* Cascade1;
    QAction* Tilevert1;
    QAction* Tilehorz1;
    QAction* CheckGameFolder1;
    QAction* Help2;
    QAction* About1;
    // Keys of the active library window and of the frame (see createKeyboard).
    QAction* RefreshKey;
    QAction* ExportKey;
    QAction* ImportKey;
    QAction* NextWindowKey;

  public slots:
    void New1Click();
    void Open1Click();
    void Exit1Click();
    void Cascade1Click();
    void Tilevert1Click();
    void Tilehorz1Click();
    void CheckGameFolder1Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void Help2Click();
    void About1Click();
    void Window1Popup();

  signals:
    // The main window has closed: the program ends, whatever tool windows are shown.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void createMenus();
    void createPanel();
    void createKeyboard();
    void clickInActiveWindow(const char* buttonName);
    QToolButton* speedButton(const QString& caption, const QIcon& glyph, int left, int width);
    void tile(shell::TileDirection direction);
    bool refuseIfAlreadyOpen(const QString& fileName);
    std::optional<shell::KindChoice> chooseKind(const QString& caption);
    QMdiSubWindow* addLibraryWindow(const shell::KindChoice& choice, const QString& path,
                                    const QString& fileName);
    static void refreshAndShow(QMdiSubWindow* subWindow);

    QString programFolder_;
    QString gameFolder_;
    TTOOL0* resdataEditor_ = nullptr;
    QWidget* preview_ = nullptr;
    TCHOOSE* chooser_ = nullptr;
    TAbout* about_ = nullptr;
    QList<QAction*> windowListActions_;
    QPointer<GameCheckWindow> gameCheck_;
};
