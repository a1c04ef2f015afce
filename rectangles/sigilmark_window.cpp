// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/sigilmark_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

#include "platform/qt/user_prompts.h"
#include "rectangles/button_pictures.h"
#include "rectangles/game_folder.h"
#include "rectangles/open_dialogs.h"
#include "rectangles/readout_panel.h"
#include "rectangles/sheet_file.h"
#include "rectangles/sheet_image.h"
#include "rectangles/ship_list_box.h"
#include "rectangles/shiplist_file.h"
#include "rectangles/shiplist_line.h"
#include "rectangles/view_marker.h"

namespace sigilmark {
namespace {

constexpr int kClientWidth = 649;
constexpr int kClientHeight = 473;
// Zoom doubles and halves between 1 and this value, so the steps are 1, 2 and 4.
constexpr int kMaxZoom = 4;
const QString kErrorCaption = QStringLiteral("Error");

QToolButton* makeButton(QWidget* parent, const char* name, const QRect& place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    // Without a focus policy, a click on a button leaves the keyboard focus where it was, for
    // instance on the ship list.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QToolButton* makeTextButton(QWidget* parent, const char* name, const QRect& place,
                            const QString& caption) {
    QToolButton* button = makeButton(parent, name, place);
    button->setText(caption);
    return button;
}

QToolButton* makePictureButton(QWidget* parent, const char* name, const QRect& place,
                               const QIcon& picture, const QString& tip) {
    QToolButton* button = makeButton(parent, name, place);
    button->setIcon(picture);
    button->setToolTip(tip);
    button->setIconSize(QSize(32, 32));
    // Picture buttons start disabled; the zoom buttons wait for a sheet, the mode buttons for a
    // ship list.
    button->setEnabled(false);
    return button;
}

// Scrolls one bar by the least amount that shows the marker's span.
void scrollToShow(QScrollBar* bar, int visible, std::int64_t start, std::int64_t length) {
    // The position is worked out in 64 bits and clamped to the bar's range before it is narrowed,
    // so the cast to int cannot lose anything.
    const std::int64_t wanted = least_scroll(bar->value(), visible, start, length);
    bar->setValue(
        static_cast<int>(std::clamp<std::int64_t>(wanted, bar->minimum(), bar->maximum())));
}

// Away from the edges this gives the same cross that SheetImage sets for itself.
Qt::CursorShape cursorFor(Edge edge) {
    switch (edge) {
        case Edge::Left:
        case Edge::Right:
            return Qt::SizeHorCursor;
        case Edge::Top:
        case Edge::Bottom:
            return Qt::SizeVerCursor;
        case Edge::None:
            break;
    }
    return Qt::CrossCursor;
}

}  // namespace

SigilmarkWindow::SigilmarkWindow(const platform::RegistryText& gameEntry, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Master"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(kClientWidth, kClientHeight);
    // The order matters: connectControls needs the widgets, and startWith reads the state of a
    // mode button through showCaption.
    createControls();
    connectControls();
    startWith(gameEntry);
}

void SigilmarkWindow::createControls() {
    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollBox_->setGeometry(8, 8, 537, 329);
    scrollBox_->setFrameStyle(QFrame::Box | QFrame::Plain);
    scrollBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    sheet_ = new SheetImage;
    sheet_->setObjectName(QStringLiteral("Image1"));
    sheet_->setGeometry(0, 0, 10, 10);
    scrollBox_->setWidget(sheet_);

    shipList_ = new ShipListBox(this);
    shipList_->setObjectName(QStringLiteral("ListBox1"));
    shipList_->setGeometry(8, 344, 633, 121);
    shipList_->setFrameStyle(QFrame::Box | QFrame::Plain);
    shipList_->setUniformItemSizes(true);
    shipList_->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; }"));

    openSheetButton_ = makeTextButton(this, "SpeedButton3", {552, 8, 89, 41}, tr("Open LICON"));
    openShipListButton_ =
        makeTextButton(this, "SpeedButton4", {552, 56, 89, 41}, tr("Open SHIPLIST"));
    zoomInButton_ =
        makePictureButton(this, "SpeedButton1", {552, 128, 41, 41}, zoomInPicture(), tr("Zoom in"));
    zoomOutButton_ = makePictureButton(this, "SpeedButton2", {600, 128, 41, 41}, zoomOutPicture(),
                                       tr("Zoom out"));
    drawModeButton_ = makePictureButton(this, "SpeedButton5", {552, 176, 41, 41}, drawModePicture(),
                                        tr("Draw a new rectangle"));
    edgeModeButton_ = makePictureButton(this, "SpeedButton6", {600, 176, 41, 41}, edgeModePicture(),
                                        tr("Move the rectangle's edges"));
    drawModeButton_->setCheckable(true);
    edgeModeButton_->setCheckable(true);
    edgeModeButton_->setChecked(true);
    // A button group is exclusive by default, so checking one mode button releases the other. The
    // edge button is checked beforehand, so one of the two is checked from the start.
    auto* modes = new QButtonGroup(this);
    modes->addButton(drawModeButton_);
    modes->addButton(edgeModeButton_);

    readout_ = new ReadoutPanel(QStringLiteral("0 0 0 0"), this);
    readout_->setObjectName(QStringLiteral("Panel1"));
    readout_->setGeometry(552, 248, 89, 33);

    applyButton_ = makeTextButton(this, "SpeedButton7", {552, 288, 89, 49}, tr("Apply"));
    // The enabled state of this button is the window's record of a change not yet applied. The
    // event filter, closing, opening files and choosing lines all test it, so it must be switched
    // together with the change it stands for.
    applyButton_->setEnabled(false);
}

void SigilmarkWindow::connectControls() {
    connect(sheet_, &SheetImage::mouseDown, this, &SigilmarkWindow::sheetPressed);
    connect(sheet_, &SheetImage::mouseMove, this, &SigilmarkWindow::sheetMoved);
    connect(sheet_, &SheetImage::mouseUp, this, &SigilmarkWindow::sheetReleased);
    connect(zoomInButton_, &QToolButton::clicked, this, &SigilmarkWindow::zoomIn);
    connect(zoomOutButton_, &QToolButton::clicked, this, &SigilmarkWindow::zoomOut);
    connect(openSheetButton_, &QToolButton::clicked, this, &SigilmarkWindow::openSheet);
    connect(openShipListButton_, &QToolButton::clicked, this, &SigilmarkWindow::openShipList);
    connect(drawModeButton_, &QToolButton::clicked, this, &SigilmarkWindow::chooseMouseMode);
    connect(edgeModeButton_, &QToolButton::clicked, this, &SigilmarkWindow::chooseMouseMode);
    connect(applyButton_, &QToolButton::clicked, this, &SigilmarkWindow::applyClicked);
    // A line counts as selected when the selection changes (mouse or keyboard) and also when
    // the line that was already selected is clicked again.
    connect(shipList_, &QListWidget::itemSelectionChanged, this,
            &SigilmarkWindow::showSelectedLine);
    // Clicking the selected line again changes no selection and so sends no itemSelectionChanged.
    // Comparing with the row selected at the press keeps a click that did change the selection
    // from showing its line twice.
    connect(shipList_, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == selectionAtPress_) {
            showSelectedLine();
        }
    });
    // Mouse events go to the list's viewport and key events to the list itself, so both are
    // filtered.
    shipList_->viewport()->installEventFilter(this);
    shipList_->installEventFilter(this);
}

// Sees the list's events before the list does; returning true keeps them from it. While no change
// waits, it only notes the selection at a press and lets everything through.
bool SigilmarkWindow::eventFilter(QObject* watched, QEvent* event) {
    // lineKeyTaken passes the key to the list itself, so true is returned to keep the list from
    // handling it a second time.
    if (watched == shipList_ && event->type() == QEvent::KeyPress && applyButton_->isEnabled()) {
        lineKeyTaken(event);
        return true;
    }
    if (watched != shipList_->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    // Treats the event as a mouse event, so it may be called only from the mouse cases below.
    // Gives -1 where there is no line.
    const auto lineAt = [this, event] {
        const QModelIndex index =
            shipList_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        return index.isValid() ? index.row() : -1;
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Noted before the list handles the press, while the old selection is still in place;
            // the clicked handler compares against it.
            selectionAtPress_ = listSelection();
            // With a change not applied, the window takes the mouse buttons from the list: a
            // press and release on one line is a click on it, asked on the release as a
            // button does; nothing else selects a line.
            pressedLine_ = applyButton_->isEnabled() ? lineAt() : -1;
            return applyButton_->isEnabled();
        // Moves with a button held are kept back too, since dragging over the list would otherwise
        // move the selection without the question. Moves with no button held still reach it.
        case QEvent::MouseMove:
            return applyButton_->isEnabled() &&
                   static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        case QEvent::MouseButtonRelease:
            if (applyButton_->isEnabled()) {
                const int line = pressedLine_;
                // Cleared before lineClicked opens its question, so this press cannot count for a
                // later release.
                pressedLine_ = -1;
                if (line >= 0 && lineAt() == line) {
                    lineClicked(line);
                }
                // Swallowed even if the click has just settled the change, because the list never
                // saw the press that belongs to it.
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// A click on a line while a change is not applied: the question comes before the list moves,
// and the window then does what the click would have done.
void SigilmarkWindow::lineClicked(int line) {
    if (!applyButton_->isEnabled()) {
        return;
    }
    // settleUnappliedChange is not used here because its No drops the change, while on the same
    // line No has to leave it waiting.
    if (line == selectedLine_) {
        // The line stays the selected one, so the change stays, applied or not.
        if (askToApply() == platform::Answer::Yes) {
            applyChange();
        }
        return;
    }
    if (settleUnappliedChange()) {
        // The new row sends itemSelectionChanged, and showSelectedLine then reads that line's
        // rectangle as after an ordinary click.
        shipList_->setCurrentRow(line);
    }
}

// A key on the list while a change is not applied. The list takes the key with the window
// only noting the line it moves to; the selection then goes back, and moves on to that line
// once the question allows it.
void SigilmarkWindow::lineKeyTaken(QEvent* event) {
    // Starts at the present line, so a key that moves no selection leaves the two equal and no
    // question is asked.
    keyMovedTo_ = selectedLine_;
    // While this is set, showSelectedLine only records the row in keyMovedTo_ and leaves the
    // rectangle, the frame and Apply alone.
    holdSelection_ = true;
    // Calls event() directly instead of sending the event, because a sent event would pass through
    // eventFilter again and come back here without end. The cast is needed because event() is
    // public in QObject but protected in the list class; the virtual call still reaches the list.
    static_cast<QObject*>(shipList_)->event(event);
    holdSelection_ = false;
    if (keyMovedTo_ == selectedLine_) {
        return;
    }
    {
        // Signals are blocked while the selection goes back. Otherwise showSelectedLine would read
        // the old rectangle from the line again and disable Apply, and the change would be lost
        // before the question.
        const QSignalBlocker quiet(shipList_);
        shipList_->setCurrentRow(selectedLine_);
    }
    // After Cancel or a failed write the list simply stays on the line it was put back to.
    if (settleUnappliedChange()) {
        shipList_->setCurrentRow(keyMovedTo_);
    }
}

void SigilmarkWindow::startWith(const platform::RegistryText& gameEntry) {
    showCaption();
    rect_ = IconRect{};
    gameFolder_ = game_folder_from_entry(gameEntry);
}

// " Sigilmark 0.1", and " - " + the ship list's file name while one is open.
void SigilmarkWindow::showCaption() {
    QString caption = QLatin1Char(' ') + QString::fromLatin1(kApplicationTitle);
    // The mode buttons are enabled exactly while a ship list is open.
    if (edgeModeButton_->isEnabled()) {
        // shiplistFile_ keeps its path after the list has been cleared, so the path alone cannot
        // tell whether a list is open.
        caption += QStringLiteral(" - ") + QFileInfo(shiplistFile_).fileName();
    }
    setWindowTitle(caption);
}

void SigilmarkWindow::closeEvent(QCloseEvent* event) {
    // Cancel and a failed write both keep the window open, so the change can still be applied.
    if (settleUnappliedChange()) {
        event->accept();
    } else {
        event->ignore();
    }
}

platform::Answer SigilmarkWindow::askToApply() {
    const QString question = tr("Apply the changes to line %1?").arg(selectedLine_ + 1);
    return platform::prompts().askYesNoCancel(this, question,
                                              QString::fromLatin1(kApplicationTitle));
}

// With a change not applied, asks whether to apply it. True when the caller may go on: the
// change was applied, or the user chose No and it is dropped; false after Cancel or a failed
// Apply, with the change still there to apply.
bool SigilmarkWindow::settleUnappliedChange() {
    if (!applyButton_->isEnabled()) {
        return true;
    }
    switch (askToApply()) {
        case platform::Answer::Yes:
            return applyChange();
        case platform::Answer::No:
            // Disabling the button is all that drops the change. rect_ keeps the changed numbers
            // until a line is shown again.
            applyButton_->setEnabled(false);
            return true;
        case platform::Answer::Cancel:
            break;
    }
    return false;
}

// --- the selection frame --------------------------------------------------------------------

void SigilmarkWindow::drawFrame() {
    // The frame is inverted into the sheet's pixels, and inverting it again restores them. So
    // rect_ must not change between drawing and removal.
    sheet_->invertFrame(rect_);
    // Set even when no sheet is loaded, in which case invertFrame did nothing.
    frameShown_ = true;
}

void SigilmarkWindow::removeFrame() {
    // Inverting a frame that is not there would draw one, so the flag decides.
    if (!frameShown_) {
        return;
    }
    sheet_->invertFrame(rect_);
    frameShown_ = false;
}

void SigilmarkWindow::setIconRect(const IconRect& rect) {
    // Has to run while rect_ still holds the old rectangle, or the old frame would stay in the
    // sheet and a stray one appear.
    removeFrame();
    rect_ = rect;
    drawFrame();
}

void SigilmarkWindow::showReadout(const IconRect& rect) {
    readout_->setReadout(
        QString::asprintf("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom));
}

// --- the view -------------------------------------------------------------------------------

void SigilmarkWindow::relayout() {
    const QImage& sheet = sheet_->sheet();
    // A sheet of 256 by 128 at zoom 2 gives a widget of 512 by 256, and the painting stretches the
    // picture to that size.
    sheet_->resize(sheet.width() * zoom_, sheet.height() * zoom_);
    // Comes after the resize because the scroll bars' ranges follow the widget's size and
    // scrollToShow clamps to them.
    bringIntoView(rect_);
}

void SigilmarkWindow::bringIntoView(const IconRect& rect) {
    // The marker is worked out for the current zoom, so zoom_ must be up to date before this is
    // called.
    const ViewMarker marker = view_marker(rect, zoom_);
    const QWidget* area = scrollBox_->viewport();
    scrollToShow(scrollBox_->horizontalScrollBar(), area->width(), marker.left, marker.width);
    scrollToShow(scrollBox_->verticalScrollBar(), area->height(), marker.top, marker.height);
}

void SigilmarkWindow::zoomIn() {
    if (zoom_ >= kMaxZoom) {
        zoomInButton_->setEnabled(false);
        return;
    }
    zoom_ *= 2;
    zoomOutButton_->setEnabled(true);
    // Reaching 4 disables the button at once, so the test at the top matters only if the method is
    // called at the limit anyway.
    zoomInButton_->setEnabled(zoom_ < kMaxZoom);
    relayout();
}

void SigilmarkWindow::zoomOut() {
    if (zoom_ <= 1) {
        zoomOutButton_->setEnabled(false);
        return;
    }
    zoom_ /= 2;
    zoomInButton_->setEnabled(true);
    zoomOutButton_->setEnabled(zoom_ > 1);
    // Halving the zoom shrinks the widget, so the rectangle has to be brought into view again.
    relayout();
}

// --- opening files --------------------------------------------------------------------------

void SigilmarkWindow::openSheet() {
    // Asked before anything is taken down: after Cancel the sheet, the frame and the change are
    // all still in place.
    if (!settleUnappliedChange()) {
        return;
    }
    // Takes the frame out and clears its flag before the picture goes. With the flag left on, the
    // next removeFrame would invert a frame into a new sheet that holds none.
    removeFrame();
    // The old sheet goes before the dialog opens, so cancelling the dialog or failing to load
    // leaves the view empty and the zoom buttons disabled.
    sheet_->clearSheet();
    sheet_->resize(0, 0);
    zoomInButton_->setEnabled(false);
    zoomOutButton_->setEnabled(false);
    applyButton_->setEnabled(false);
    const std::optional<QString> path =
        platform::prompts().openFile(this, sheetDialog(gameFolder_));
    if (!path || !loadSheet(*path)) {
        return;
    }
    // Each new sheet starts at its own size; this has to be set before relayout multiplies by it.
    zoom_ = 1;
    relayout();
    zoomInButton_->setEnabled(true);
    zoomOutButton_->setEnabled(false);
}

bool SigilmarkWindow::loadSheet(const QString& path) {
    const morvex::Result<QImage> picture = read_sheet(path);
    // The error holds only the reason, so the path is added here, with the system's own
    // separators.
    if (!picture) {
        platform::beepAndTell(
            this,
            tr("Cannot load the icon sheet %1: %2")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(picture.error())),
            kErrorCaption);
        return false;
    }
    sheet_->setSheet(*picture);
    return true;
}

void SigilmarkWindow::openShipList() {
    // Must come first, because applying needs the lines and the selected row that are cleared
    // below.
    if (!settleUnappliedChange()) {
        return;
    }
    removeFrame();
    selectedLine_ = -1;
    lineRead_ = false;
    {
        // Clearing a list with a selected line would send itemSelectionChanged and run
        // showSelectedLine in the middle of the reset.
        const QSignalBlocker quiet(shipList_);
        shipList_->clear();
    }
    // Disabled before showCaption, which reads the edge button to decide whether to name a file.
    drawModeButton_->setEnabled(false);
    edgeModeButton_->setEnabled(false);
    applyButton_->setEnabled(false);
    showCaption();
    const std::optional<QString> path =
        platform::prompts().openFile(this, shiplistDialog(gameFolder_));
    if (!path) {
        return;
    }
    const std::optional<QStringList> lines = read_shiplist(*path);
    // A file that cannot be opened ends here without a message, with the list empty and the mode
    // buttons disabled.
    if (!lines) {
        return;
    }
    shipList_->addItems(*lines);
    drawModeButton_->setEnabled(true);
    edgeModeButton_->setEnabled(true);
    // Stored before showCaption uses it; applyChange later writes to this same path.
    shiplistFile_ = *path;
    showCaption();
}

// --- the ship list --------------------------------------------------------------------------

int SigilmarkWindow::listSelection() const {
    // Asks for the selected item and not for the current row, which Qt tracks separately and which
    // can be set with nothing selected. Gives -1 for no selection.
    const QList<QListWidgetItem*> selected = shipList_->selectedItems();
    return selected.isEmpty() ? -1 : shipList_->row(selected.constFirst());
}

void SigilmarkWindow::showSelectedLine() {
    // Set only while lineKeyTaken lets the list handle a key: the row is noted and nothing else
    // changes.
    if (holdSelection_) {
        keyMovedTo_ = listSelection();
        return;
    }
    selectedLine_ = listSelection();
    // From here the line shows what the list holds, so no change waits. lineRead_ stays false
    // until the numbers have been read, which also covers the early returns below.
    applyButton_->setEnabled(false);
    lineRead_ = false;
    if (selectedLine_ < 0) {
        return;
    }
    // The item's text goes back to Latin-1 bytes, the form in which the line functions count and
    // cut.
    const morvex::Result<IconRect> read =
        read_icon_rect(line_bytes(shipList_->item(selectedLine_)->text()));
    if (!read) {
        // The frame of the line selected before would stand for this one: it is hidden, and
        // the mouse and Apply wait for a line whose rectangle was read.
        removeFrame();
        platform::beepAndTell(this, QString::fromStdString(read.error()), kErrorCaption);
        return;
    }
    lineRead_ = true;
    showReadout(*read);
    bringIntoView(*read);
    // Removes the previous line's frame, takes over the new rectangle and draws it, in that order.
    setIconRect(*read);
}

void SigilmarkWindow::chooseMouseMode() {
    mode_ = drawModeButton_->isChecked() ? MouseMode::Draw : MouseMode::Edge;
}

void SigilmarkWindow::applyClicked() {
    applyChange();
}

// Apply: the whole list is written with the line taking the rectangle, and then the list
// shows the new line. False when nothing was written (the failure has been shown): the list
// still shows what the file holds, and the change is still there to apply.
bool SigilmarkWindow::applyChange() {
    // Disabled up front and enabled again only if the write fails; a return for want of a line
    // that was read leaves it disabled.
    applyButton_->setEnabled(false);
    if (!lineRead() || selectedLine_ >= shipList_->count()) {
        return false;
    }
    QListWidgetItem* line = shipList_->item(selectedLine_);
    // Only the fields at the end change: with 10,20,30,40 the line "X,1,2,3,4" becomes "X,10 ,20
    // ,30 ,40 ".
    const QString applied = line_text(line_with_rect(line_bytes(line->text()), rect_));
    QStringList lines;
    for (int row = 0; row < shipList_->count(); ++row) {
        // The new text goes into the copy to be saved and not yet into the list, so a failed save
        // has nothing to undo.
        lines.append(row == selectedLine_ ? applied : shipList_->item(row)->text());
    }
    const morvex::Status saved = save_shiplist(shiplistFile_, lines);
    if (!saved) {
        // Puts the record of the waiting change back, so closing or choosing another line asks
        // about it again.
        applyButton_->setEnabled(true);
        platform::beepAndTell(this, QString::fromStdString(saved.error()), kErrorCaption);
        return false;
    }
    line->setText(applied);
    return true;
}

// --- the mouse on the sheet -----------------------------------------------------------------

Edge SigilmarkWindow::edgeUnder(int x, int y) const {
    // With the frame hidden, rect_ may belong to another line, so no edge can be caught.
    return frameShown_ ? edge_at(rect_, x, y) : Edge::None;
}

void SigilmarkWindow::sheetPressed(int X, int Y) {
    if (!lineRead()) {
        return;
    }
    // Turns widget pixels into sheet pixels: at zoom 4, positions 4 to 7 all give 1.
    const int x = X / zoom_;
    const int y = Y / zoom_;
    if (mode_ == MouseMode::Draw) {
        drawing_ = true;
        // A new rectangle starts 4 pixels wide and high: a press at 10,20 gives 10,20,14,24. A
        // click without a move already counts as a change.
        setIconRect(IconRect{x, y, x + 4, y + 4});
        applyButton_->setEnabled(true);
        showReadout(rect_);
        return;
    }
    // Keeps the pointer's position and the rectangle as they are at the press; later moves are
    // measured from these. Without an edge under the pointer no drag begins.
    drag_ = EdgeDrag{false, edgeUnder(x, y), x, y, rect_};
    drag_.dragging = drag_.edge != Edge::None;
}

void SigilmarkWindow::sheetMoved(int X, int Y) {
    if (!lineRead()) {
        return;
    }
    const int x = X / zoom_;
    const int y = Y / zoom_;
    if (mode_ == MouseMode::Draw) {
        sheet_->setCursor(Qt::UpArrowCursor);
        if (drawing_) {
            // The corner set by the press stays fixed while the opposite one follows the pointer.
            setIconRect(IconRect{rect_.left, rect_.top, x, y});
            applyButton_->setEnabled(true);
            showReadout(rect_);
        }
        return;
    }
    // Runs without a button held too, so the cursor shows which edge a press would catch.
    sheet_->setCursor(cursorFor(edgeUnder(x, y)));
    if (drag_.dragging) {
        // Each move applies the whole distance since the press to the rectangle kept from then,
        // not a step to the last one. Pressed at x 10 and now at 13, the offset is 3, however many
        // moves came between.
        setIconRect(with_edge_moved(drag_.rect, drag_.edge, x - drag_.x, y - drag_.y));
        applyButton_->setEnabled(true);
        showReadout(rect_);
    }
}

void SigilmarkWindow::sheetReleased(int, int) {
    if (!lineRead()) {
        return;
    }
    // Only ends the drawing or the drag. The last move has already stored the rectangle, and Apply
    // stays enabled for it.
    if (mode_ == MouseMode::Draw) {
        drawing_ = false;
    } else {
        drag_.dragging = false;
    }
}

}  // namespace sigilmark
