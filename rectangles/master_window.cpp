/*
 * Lets the user pick a ship list line, change its rectangle on the icon sheet with the mouse and
 * write it back to the file. Selecting a line parses its numbers into rect_, the mouse handlers
 * replace rect_ through setIconRect, and Apply puts it into the line's text and saves the whole
 * list. The frame is drawn and erased by the same inversion, so rect_ may change only while the
 * frame is off; frameShown_ tracks this. The mouse handlers do nothing until selectedLine_ names a
 * line. Mouse positions are divided by zoom_, so rect_ stays in sheet pixels at every zoom.
 */
#include "rectangles/master_window.h"

#include <QButtonGroup>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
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
#include "rectangles/sheet_image.h"
#include "rectangles/shiplist_file.h"
#include "rectangles/shiplist_line.h"
#include "rectangles/view_marker.h"

namespace sigilmark {
namespace {

// The client area ends 8 pixels beyond the list box placed in createControls: 8 + 633 + 8 = 649
// and 344 + 121 + 8 = 473.
constexpr int kClientWidth = 649;
constexpr int kClientHeight = 473;
constexpr int kMaxZoom = 4;
const QString kErrorCaption = QStringLiteral("Error");

QToolButton* makeButton(QWidget* parent, const char* name, const QRect& place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    // Clicking a button leaves the keyboard focus where it was, for instance in the list.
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
                               const QIcon& picture) {
    QToolButton* button = makeButton(parent, name, place);
    button->setIcon(picture);
    button->setIconSize(QSize(32, 32));
    // Picture buttons start disabled: the zoom buttons wait for a loaded sheet, the mode buttons
    // for a loaded ship list.
    button->setEnabled(false);
    return button;
}

// Scrolls one bar by the least amount that shows the marker's span.
void scrollToShow(QScrollBar* bar, int visible, std::int64_t start, std::int64_t length) {
    const std::int64_t wanted = least_scroll(bar->value(), visible, start, length);
    // The wanted position is 64-bit because the rectangle may lie far outside the sheet; it is
    // limited to the bar's range before being narrowed to int.
    bar->setValue(
        static_cast<int>(std::clamp<std::int64_t>(wanted, bar->minimum(), bar->maximum())));
}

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

TMaster::TMaster(const platform::RegistryText& gameEntry, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Master"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(kClientWidth, kClientHeight);
    // The controls must exist before connectControls uses their pointers.
    createControls();
    connectControls();
    FormCreate(gameEntry);
}

void TMaster::createControls() {
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(8, 8, 537, 329);
    ScrollBox1->setFrameStyle(QFrame::Box | QFrame::Plain);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Created without a parent; setWidget below hands ownership to the scroll area.
    Image1 = new SheetImage;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 10, 10);
    ScrollBox1->setWidget(Image1);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 344, 633, 121);
    ListBox1->setFrameStyle(QFrame::Box | QFrame::Plain);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; }"));

    SpeedButton3 = makeTextButton(this, "SpeedButton3", {552, 8, 89, 41}, tr("Open LICON"));
    SpeedButton4 = makeTextButton(this, "SpeedButton4", {552, 56, 89, 41}, tr("Open SHIPLIST"));
    SpeedButton1 = makePictureButton(this, "SpeedButton1", {552, 128, 41, 41}, zoomInPicture());
    SpeedButton2 = makePictureButton(this, "SpeedButton2", {600, 128, 41, 41}, zoomOutPicture());
    SpeedButton5 = makePictureButton(this, "SpeedButton5", {552, 176, 41, 41}, drawModePicture());
    SpeedButton6 = makePictureButton(this, "SpeedButton6", {600, 176, 41, 41}, edgeModePicture());
    SpeedButton1->setToolTip(tr("Zoom in"));
    SpeedButton2->setToolTip(tr("Zoom out"));
    SpeedButton5->setToolTip(tr("Draw a new rectangle with the mouse"));
    SpeedButton6->setToolTip(tr("Move the rectangle's edges with the mouse"));
    SpeedButton5->setCheckable(true);
    SpeedButton6->setCheckable(true);
    // setChecked does not emit clicked, so SpeedButton5Click does not run here and mode_ keeps its
    // initial value.
    SpeedButton6->setChecked(true);
    // A button group is exclusive by default, so checking one mode button releases the other.
    auto* modes = new QButtonGroup(this);
    modes->addButton(SpeedButton5);
    modes->addButton(SpeedButton6);

    Panel1 = new QLabel(QStringLiteral("0 0 0 0"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(552, 248, 89, 33);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);

    SpeedButton7 = makeTextButton(this, "SpeedButton7", {552, 288, 89, 49}, tr("Apply"));
    SpeedButton7->setEnabled(false);
}

void TMaster::connectControls() {
    connect(Image1, &SheetImage::mouseDown, this, &TMaster::Image1MouseDown);
    connect(Image1, &SheetImage::mouseMove, this, &TMaster::Image1MouseMove);
    connect(Image1, &SheetImage::mouseUp, this, &TMaster::Image1MouseUp);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMaster::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMaster::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TMaster::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TMaster::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TMaster::SpeedButton5Click);
    // Both mode buttons share one slot, which reads the mode from SpeedButton5's checked state.
    connect(SpeedButton6, &QToolButton::clicked, this, &TMaster::SpeedButton5Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TMaster::SpeedButton7Click);
    // A line counts as selected when the selection changes (mouse or keyboard) and also when
    // the line that was already selected is clicked again.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TMaster::ListBox1Click);
    connect(ListBox1, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        // With row 3 selected, a click on row 5 has already been handled through
        // itemSelectionChanged, and 5 differs from the stored 3, so nothing runs twice. A click on
        // row 3 changes no selection and is handled here.
        if (index.row() == selectionAtPress_) {
            ListBox1Click();
        }
    });
    // Mouse presses in an item view arrive at its viewport, not at the list widget itself.
    ListBox1->viewport()->installEventFilter(this);
}

bool TMaster::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The filter runs before the list handles the press, so this is still the old selection.
        // The event is then passed on for normal handling.
        selectionAtPress_ = listSelection();
    }
    return QWidget::eventFilter(watched, event);
}

void TMaster::FormCreate(const platform::RegistryText& gameEntry) {
    setWindowTitle(QLatin1Char(' ') + QString::fromLatin1(kApplicationTitle));
    rect_ = IconRect{};
    gameFolder_ = game_folder_from_entry(gameEntry);
}

// --- the selection frame --------------------------------------------------------------------

void TMaster::drawFrame() {
    // Expects the frame to be off: inverting a frame that is already shown would erase it.
    Image1->invertFrame(rect_);
    frameShown_ = true;
}

void TMaster::removeFrame() {
    if (!frameShown_) {
        return;
    }
    // Must be given the same rectangle that was drawn, or the old dots would stay and new ones
    // appear.
    Image1->invertFrame(rect_);
    frameShown_ = false;
}

void TMaster::setIconRect(const IconRect& rect) {
    // The old frame has to go while rect_ still holds its position.
    removeFrame();
    rect_ = rect;
    drawFrame();
}

void TMaster::showReadout(const IconRect& rect) {
    Panel1->setText(QString::asprintf("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom));
}

// --- the view -------------------------------------------------------------------------------

void TMaster::relayout() {
    const QImage& sheet = Image1->sheet();
    // Resized before scrolling, because the bars' ranges depend on the widget's size and
    // scrollToShow limits its result to them.
    Image1->resize(sheet.width() * zoom_, sheet.height() * zoom_);
    bringIntoView(rect_);
}

void TMaster::bringIntoView(const IconRect& rect) {
    const ViewMarker marker = view_marker(rect, zoom_);
    const QWidget* area = ScrollBox1->viewport();
    scrollToShow(ScrollBox1->horizontalScrollBar(), area->width(), marker.left, marker.width);
    scrollToShow(ScrollBox1->verticalScrollBar(), area->height(), marker.top, marker.height);
}

void TMaster::SpeedButton1Click() {
    if (zoom_ >= kMaxZoom) {
        SpeedButton1->setEnabled(false);
        return;
    }
    // The zoom goes 1, 2, 4, and the button turns itself off on reaching kMaxZoom.
    zoom_ *= 2;
    SpeedButton2->setEnabled(true);
    SpeedButton1->setEnabled(zoom_ < kMaxZoom);
    relayout();
}

void TMaster::SpeedButton2Click() {
    if (zoom_ <= 1) {
        SpeedButton2->setEnabled(false);
        return;
    }
    // Halving retraces the same steps, 4, 2, 1, so the division is exact.
    zoom_ /= 2;
    SpeedButton1->setEnabled(true);
    SpeedButton2->setEnabled(zoom_ > 1);
    relayout();
}

// --- opening files --------------------------------------------------------------------------

void TMaster::SpeedButton3Click() {
    // The frame is taken off before the sheet it was drawn on is cleared. All this happens before
    // the dialog, so cancelling leaves no sheet and the zoom buttons disabled.
    removeFrame();
    Image1->clearSheet();
    Image1->resize(0, 0);
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    SpeedButton7->setEnabled(false);
    const std::optional<QString> path =
        platform::prompts().openFile(this, sheetDialog(gameFolder_));
    if (!path || !loadSheet(*path)) {
        return;
    }
    // A new sheet starts unzoomed. Its frame stays off until a line is selected or a rectangle is
    // drawn, even though rect_ keeps its numbers.
    zoom_ = 1;
    relayout();
    SpeedButton1->setEnabled(true);
    SpeedButton2->setEnabled(false);
}

bool TMaster::loadSheet(const QString& path) {
    QImageReader reader(path, "bmp");
    // With detection off, the file is read as BMP or not at all; no other format is tried.
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        platform::beepAndTell(this,
                              tr("Cannot load the icon sheet %1: %2")
                                  .arg(QDir::toNativeSeparators(path), reader.errorString()),
                              kErrorCaption);
        return false;
    }
    Image1->setSheet(picture);
    return true;
}

void TMaster::SpeedButton4Click() {
    removeFrame();
    // Makes the mouse handlers ignore the sheet until a line of the new list is selected.
    selectedLine_ = -1;
    {
        // Keeps emptying the list from reaching ListBox1Click; the scope ends the blocking before
        // new lines are added.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clear();
    }
    SpeedButton5->setEnabled(false);
    SpeedButton6->setEnabled(false);
    SpeedButton7->setEnabled(false);
    const std::optional<QString> path =
        platform::prompts().openFile(this, shiplistDialog(gameFolder_));
    if (!path) {
        return;
    }
    const std::optional<QStringList> lines = read_shiplist(*path);
    if (!lines) {
        return;
    }
    ListBox1->addItems(*lines);
    SpeedButton5->setEnabled(true);
    SpeedButton6->setEnabled(true);
    // Set only after the lines were read, so Apply writes to the file they came from.
    shiplistFile_ = *path;
}

// --- the ship list --------------------------------------------------------------------------

int TMaster::listSelection() const {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    // Single selection mode allows at most one item, so the first is the selection; -1 stands for
    // none.
    return selected.isEmpty() ? -1 : ListBox1->row(selected.constFirst());
}

void TMaster::ListBox1Click() {
    selectedLine_ = listSelection();
    if (selectedLine_ < 0) {
        return;
    }
    // The newly selected line has no change to apply yet; the mouse handlers enable the button
    // again.
    SpeedButton7->setEnabled(false);
    const morvex::Result<IconRect> read =
        read_icon_rect(line_bytes(ListBox1->item(selectedLine_)->text()));
    if (!read) {
        platform::beepAndTell(this, QString::fromStdString(read.error()), kErrorCaption);
        // A line that cannot be parsed leaves the readout, the view and the frame as they were.
        return;
    }
    showReadout(*read);
    bringIntoView(*read);
    setIconRect(*read);
}

void TMaster::SpeedButton5Click() {
    mode_ = SpeedButton5->isChecked() ? MouseMode::Draw : MouseMode::Edge;
}

void TMaster::SpeedButton7Click() {
    SpeedButton7->setEnabled(false);
    if (selectedLine_ < 0 || selectedLine_ >= ListBox1->count()) {
        return;
    }
    QListWidgetItem* line = ListBox1->item(selectedLine_);
    // Only this line's text changes, but the file is saved from all rows, so they are collected in
    // list order below.
    line->setText(line_text(line_with_rect(line_bytes(line->text()), rect_)));
    QStringList lines;
    for (int row = 0; row < ListBox1->count(); ++row) {
        lines.append(ListBox1->item(row)->text());
    }
    const morvex::Status saved = save_shiplist(shiplistFile_, lines);
    if (!saved) {
        platform::beepAndTell(this, QString::fromStdString(saved.error()), kErrorCaption);
    }
}

// --- the mouse on the sheet -----------------------------------------------------------------

Edge TMaster::edgeUnder(int x, int y) const {
    // rect_ can hold numbers while no frame is shown, as after opening a sheet; only a visible
    // frame can be grabbed.
    return frameShown_ ? edge_at(rect_, x, y) : Edge::None;
}

void TMaster::Image1MouseDown(int X, int Y) {
    if (selectedLine_ < 0) {
        return;
    }
    // Widget pixels become sheet pixels by whole division: at zoom 4, X = 20 to 23 all give 5.
    const int x = X / zoom_;
    const int y = Y / zoom_;
    if (mode_ == MouseMode::Draw) {
        drawing_ = true;
        // A press alone already makes a 4 by 4 rectangle: at 10,20 it is 10,20,14,24. Moving then
        // replaces its right and bottom.
        setIconRect(IconRect{x, y, x + 4, y + 4});
        SpeedButton7->setEnabled(true);
        return;
    }
    // Keeps the press position and the rectangle of that moment, from which each later move is
    // computed.
    drag_ = EdgeDrag{false, edgeUnder(x, y), x, y, rect_};
    drag_.dragging = drag_.edge != Edge::None;
}

void TMaster::Image1MouseMove(int X, int Y) {
    if (selectedLine_ < 0) {
        return;
    }
    const int x = X / zoom_;
    const int y = Y / zoom_;
    if (mode_ == MouseMode::Draw) {
        Image1->setCursor(Qt::UpArrowCursor);
        if (drawing_) {
            // The pressed corner stays fixed. Dragging from 10,20 to 5,8 gives 10,20,5,8, with the
            // numbers left unordered.
            setIconRect(IconRect{rect_.left, rect_.top, x, y});
            SpeedButton7->setEnabled(true);
        }
        return;
    }
    // Judged against the frame as it stands before this move shifts it.
    Image1->setCursor(cursorFor(edgeUnder(x, y)));
    if (drag_.dragging) {
        // Pressed at x = 30 with the right edge at 31, a move to 35 gives 36, and going back to 33
        // gives 34.
        setIconRect(with_edge_moved(drag_.rect, drag_.edge, x - drag_.x, y - drag_.y));
        SpeedButton7->setEnabled(true);
        showReadout(rect_);
    }
}

void TMaster::Image1MouseUp(int, int) {
    if (selectedLine_ < 0) {
        return;
    }
    // The moves have already updated rect_, so the release only ends the gesture.
    if (mode_ == MouseMode::Draw) {
        drawing_ = false;
    } else {
        drag_.dragging = false;
    }
}

}  // namespace sigilmark
