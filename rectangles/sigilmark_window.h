// SPDX-License-Identifier: GPL-3.0-or-later
// Sigilmark's one window. Shows the icon sheet, the lines of the ship list and, for
// the selected line, its icon rectangle as a dotted frame that the mouse moves or redraws;
// Apply writes the numbers into the line and the whole list back to its file.
//
// File dialogs, messages and questions go through platform::prompts(). The sheet is only ever
// read; the list is written by Apply alone (see shiplist_file.h).
//
// No edit is lost without a word: the mouse changes the rectangle only of a selected line whose
// rectangle was read, Apply is enabled only then, and while a change is not applied, closing
// the window, opening a ship list or an icon sheet, clicking a line (the selected one too) and
// moving the selection with the keys ask first whether to apply it. A click on the selected
// line keeps the change whatever the answer. A failed Apply leaves the change to apply and the
// list as the file holds it.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/qt/user_prompts.h"
#include "platform/registry.h"
#include "rectangles/edge_drag.h"
#include "rectangles/icon_rect.h"

class QCloseEvent;
class QScrollArea;
class QScrollBar;
class QToolButton;

namespace sigilmark {

// The application title; the window's caption is a blank followed by it.
inline constexpr char kApplicationTitle[] = "Sigilmark 0.1";

class ReadoutPanel;
class SheetImage;
class ShipListBox;

// TMaster (the window's objectName "Master"): ScrollBox1 = scrollBox_, Image1 = sheet_,
// ListBox1 = shipList_, SpeedButton1 = zoomInButton_, SpeedButton2 = zoomOutButton_,
// SpeedButton3 = openSheetButton_, SpeedButton4 = openShipListButton_, SpeedButton5 =
// drawModeButton_, SpeedButton6 = edgeModeButton_, SpeedButton7 = applyButton_, Panel1 =
// readout_. Each widget has that name as objectName.
class SigilmarkWindow final : public QWidget {
    Q_OBJECT

  public:
    // `gameEntry`: the game's registry entry, the executable's path, as read at start.
    explicit SigilmarkWindow(const platform::RegistryText& gameEntry, QWidget* parent = nullptr);

    const IconRect& iconRect() const { return rect_; }
    bool frameShown() const { return frameShown_; }
    int zoomFactor() const { return zoom_; }
    int selectedLine() const { return selectedLine_; }  // -1 for none
    const QString& shiplistFile() const { return shiplistFile_; }
    const std::string& gameFolder() const { return gameFolder_; }
    // Whether the selected line's rectangle was read: the mouse and Apply work only then.
    bool lineRead() const { return selectedLine_ >= 0 && lineRead_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class MouseMode { Edge, Draw };
    struct EdgeDrag {
        bool dragging = false;
        Edge edge = Edge::None;
        int x = 0;
        int y = 0;
        IconRect rect;
    };

    void createControls();
    void connectControls();
    void startWith(const platform::RegistryText& gameEntry);

    void sheetPressed(int X, int Y);
    void sheetMoved(int X, int Y);
    void sheetReleased(int X, int Y);
    void showSelectedLine();
    void zoomIn();
    void zoomOut();
    void openSheet();
    void openShipList();
    void chooseMouseMode();
    void applyClicked();

    bool applyChange();
    platform::Answer askToApply();
    bool settleUnappliedChange();
    void lineClicked(int line);
    void lineKeyTaken(QEvent* event);
    void showCaption();
    void drawFrame();
    void removeFrame();
    void setIconRect(const IconRect& rect);
    void showReadout(const IconRect& rect);
    void relayout();
    void bringIntoView(const IconRect& rect);
    bool loadSheet(const QString& path);
    Edge edgeUnder(int x, int y) const;
    int listSelection() const;

    QScrollArea* scrollBox_ = nullptr;
    SheetImage* sheet_ = nullptr;
    ShipListBox* shipList_ = nullptr;
    QToolButton* zoomInButton_ = nullptr;
    QToolButton* zoomOutButton_ = nullptr;
    QToolButton* openSheetButton_ = nullptr;
    QToolButton* openShipListButton_ = nullptr;
    QToolButton* drawModeButton_ = nullptr;
    QToolButton* edgeModeButton_ = nullptr;
    QToolButton* applyButton_ = nullptr;
    ReadoutPanel* readout_ = nullptr;

    std::string gameFolder_;
    QString shiplistFile_;
    IconRect rect_;
    bool frameShown_ = false;
    int zoom_ = 1;
    MouseMode mode_ = MouseMode::Edge;
    bool drawing_ = false;
    EdgeDrag drag_;
    int selectedLine_ = -1;
    bool lineRead_ = false;
    int selectionAtPress_ = -1;
    int pressedLine_ = -1;        // the line of a press taken from the list, or -1
    bool holdSelection_ = false;  // while the list takes a key with a change not applied
    int keyMovedTo_ = -1;         // the line that key selected
};

}  // namespace sigilmark
