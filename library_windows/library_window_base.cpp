// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/library_window_base.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "library/io/rollback_journal.h"
#include "library/io/ship_copy.h"
#include "library/operations/library_writability.h"
#include "library/operations/number_suggestion.h"
#include "library/operations/number_use.h"
#include "library/operations/picture_export.h"
#include "library/operations/picture_import.h"
#include "library/operations/renumber_entry.h"
#include "library_windows/caption_edit_delegate.h"
#include "library_windows/caption_panel.h"
#include "library_windows/elided_status_bar.h"
#include "library_windows/export_report.h"
#include "library_windows/picture_images.h"
#include "library_windows/swatch_strip.h"
#include "library_windows/unpack_action.h"
#include "platform/qt/library_path.h"
#include "platform/qt/pixel_label.h"
#include "platform/qt/user_prompts.h"
#include "platform/qt/work_progress.h"
#include "platform/startup_folders.h"
#include "platform/windows_path.h"

namespace {

const QString kErrorCaption = QStringLiteral("Error");

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QString fromView(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

int digits(int number) {
    int count = 1;
    for (; number >= 10 || number <= -10; number /= 10) {
        ++count;
    }
    return count;
}

QPushButton* makeButton(const QString& name, const QString& text, QPoint at, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(QRect(at, kButtonSize));
    return button;
}

}  // namespace

LibraryWindowBase::LibraryWindowBase(const LibraryWindowTraits& traits,
                                     const QString& programFolder, QWidget* parent)
    : LibraryWindow(parent),
      traits_(traits),
      programFolder_(programFolder),
      import_(traits.kind, this, [this](const QString& reason) { showStatusReason(reason); }) {
    setAttribute(Qt::WA_DeleteOnClose);
    QFont windowFont = font();
    windowFont.setPointSize(8);
    windowFont.setBold(true);
    setFont(windowFont);
    buildList();
    buildControls();
    resize(traits_.windowSize);
    setMinimumWidth(traits_.minimumWidth);
    // The journal of a library that cannot lie beside it goes where SHIP.tmp goes.
    const std::string shipCopy = shipCopyPath();
    morvex::set_journal_folder(shipCopy.substr(0, shipCopy.find_last_of("\\/") + 1));
}

LibraryWindowBase::~LibraryWindowBase() = default;

// The list in report view: a header with the kind's columns, one row per entry, each as tall
// as its icon (all rows are, so the view never measures them one by one).
void LibraryWindowBase::buildList() {
    QStringList captions;
    for (const ListColumn& column : traits_.columns) {
        captions << column.caption;
    }
    listModel_ = new LibraryListModel(captions, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setModel(listModel_);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    // A caption with its format ("4800 (25C)") too wide for the column takes a second line
    // beside the icon rather than being cut.
    list_->setWordWrap(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setIconSize(traits_.iconSize);
    list_->header()->setStretchLastSection(false);
    for (int i = 0; i < traits_.columns.size(); ++i) {
        list_->setColumnWidth(i, traits_.columns[i].width);
    }
    QPalette colours = list_->palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, traits_.listTextColour);
    // The selection stays visible when the list loses focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    }
    list_->setPalette(colours);
    QFont listFont = list_->font();
    listFont.setBold(traits_.boldListText);
    list_->setFont(listFont);
    list_->setItemDelegate(new CaptionEditDelegate(
        [this](const QModelIndex& index, const QString& text) { finishRename(index.row(), text); },
        list_));
    list_->installEventFilter(this);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LibraryWindowBase::updateExportButton);
}

void LibraryWindowBase::buildControls() {
    refreshButton_ =
        makeButton(QStringLiteral("Button1"), QStringLiteral("Refresh"), traits_.refreshAt, this);
    exportButton_ =
        makeButton(QStringLiteral("Button2"), QStringLiteral("Export BMP"), traits_.exportAt, this);
    importButton_ =
        makeButton(QStringLiteral("Button3"), QStringLiteral("Import BMP"), traits_.importAt, this);
    addButton_ =
        makeButton(QStringLiteral("Button4"), QStringLiteral("<- Add"), traits_.addAt, this);
    exportPngButton_ = makeButton(QStringLiteral("ExportPng"), QStringLiteral("Export PNG"),
                                  traits_.exportPngAt, this);
    exportButton_->setEnabled(false);
    exportPngButton_->setEnabled(false);
    importButton_->setEnabled(false);
    addButton_->setEnabled(false);
    // The main window gives the active library window these keys.
    refreshButton_->setToolTip(QStringLiteral("Read the library again (F5)"));
    exportButton_->setToolTip(QStringLiteral("Export the selected pictures as BMP files (Ctrl+E)"));
    exportPngButton_->setToolTip(
        QStringLiteral("Export the selected pictures as PNG files with their transparency"));
    importButton_->setToolTip(QStringLiteral("Choose a BMP file to add (Ctrl+I)"));
    connect(refreshButton_, &QPushButton::clicked, this, &LibraryWindowBase::refresh);
    connect(exportButton_, &QPushButton::clicked, this,
            [this] { exportPictures(morvex::ExportFileType::Bmp); });
    connect(exportPngButton_, &QPushButton::clicked, this,
            [this] { exportPictures(morvex::ExportFileType::Png); });
    connect(importButton_, &QPushButton::clicked, this, &LibraryWindowBase::importPictures);
    connect(addButton_, &QPushButton::clicked, this, &LibraryWindowBase::addPicture);
    unpackAction_ = library_windows::addUnpackAction(
        this, [this] { return libraryFile(); },
        [this] { return programFolder_ + QString::fromUtf8(platform::kOutputFolder); });

    numberSpin_ = new QSpinBox(this);
    numberSpin_->setObjectName(QStringLiteral("Spin1"));
    numberSpin_->setGeometry(traits_.spin);
    const morvex::NumberRange& numbers = morvex::describe(kind()).numbers;
    numberSpin_->setRange(numbers.first, numbers.last);
    numberSpin_->setSingleStep(numbers.step);
    numberSpin_->setValue(numbers.first);
    // A typed value is clamped into the range when editing ends; text that is no number
    // reads as the minimum.
    numberSpin_->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    if (auto* line = numberSpin_->findChild<QLineEdit*>()) {
        line->setMaxLength(digits(numbers.last));
    }
    numberSpin_->setEnabled(false);
    connect(numberSpin_, &QSpinBox::valueChanged, this, &LibraryWindowBase::checkAddNumber);

    picturePanel_ = new CaptionPanel(this);
    picturePanel_->setObjectName(QStringLiteral("Panel1"));
    picturePanel_->setGeometry(traits_.panel);
    picturePanel_->setCaption(traits_.panelCaption);
    QFont panelFont = font();
    panelFont.setBold(traits_.boldPanelCaption);
    picturePanel_->setFont(panelFont);
    picture_ = new platform::PixelLabel(picturePanel_);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setGeometry(traits_.image);
    picture_->setScaledContents(true);

    if (traits_.swatchStripAt) {
        swatches_ = new SwatchStrip(this);
        swatches_->setObjectName(QStringLiteral("Image2"));
        swatches_->move(*traits_.swatchStripAt);
        connect(swatches_, &SwatchStrip::released, this, &LibraryWindowBase::colourPanelAt);
    }

    status_ = new ElidedStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    status_->setSizeGripEnabled(false);

    renames_ = new RenameQueue(
        [this](const PendingRename& rename) {
            return morvex::renumber_entry(kind(), libraryFile(), rename.position, rename.oldId,
                                          rename.newId);
        },
        this);
    connect(renames_, &RenameQueue::written, this, &LibraryWindowBase::renamesWritten);
}

void LibraryWindowBase::resizeEvent(QResizeEvent* event) {
    LibraryWindow::resizeEvent(event);
    const int listHeight = std::max(0, height() - kStatusBarHeight);
    list_->setGeometry(0, 0, traits_.listWidth, listHeight);
    status_->setGeometry(0, listHeight, width(), kStatusBarHeight);
}

void LibraryWindowBase::setLibraryPath(const QString& path) {
    libraryPath_ = path;
}

QString LibraryWindowBase::libraryPath() const {
    return libraryPath_;
}

QString LibraryWindowBase::restingStatus() const {
    return QString::asprintf("%d pictures", pictureCount_);
}

void LibraryWindowBase::showStatusReason(const QString& reason) {
    status_->showMessage(reason);
}

// An action that did what was asked: the reason a former one left goes.
void LibraryWindowBase::clearStatusReason() {
    if (status_->currentMessage() != restingStatus()) {
        status_->showMessage(restingStatus());
    }
}

QSize LibraryWindowBase::sizeHint() const {
    return traits_.windowSize;
}

// The smallest size at which every control shows: the list, and the buttons, the number
// spin, the picture panel and the swatch strip with a margin to their right and below, above
// the status bar.
QSize LibraryWindowBase::minimumSizeHint() const {
    constexpr int kMargin = 8;
    const QWidget* const shown[] = {refreshButton_,   exportButton_, importButton_, addButton_,
                                    exportPngButton_, numberSpin_,   picturePanel_, swatches_};
    QRect controls;
    for (const QWidget* control : shown) {
        if (control) {
            controls |= control->geometry();
        }
    }
    return QSize(
        std::max({traits_.minimumWidth, traits_.listWidth, controls.right() + 1 + kMargin}),
        controls.bottom() + 1 + kMargin + kStatusBarHeight);
}

std::string LibraryWindowBase::libraryFile() const {
    return platform::toLibraryPath(libraryPath_);
}

QString LibraryWindowBase::fileName() const {
    return fromStd(platform::file_name_part(libraryFile()));
}

QString LibraryWindowBase::entryCaption(int row, int column) const {
    return listModel_->text(row, column);
}

int LibraryWindowBase::listRowCount() const {
    return listModel_->rowCount();
}

bool LibraryWindowBase::isRowSelected(int row) const {
    return list_->selectionModel()->isSelected(listModel_->index(row, 0));
}

int LibraryWindowBase::idBase(int) const {
    return 0;
}

// Refresh: the list's model takes every entry in one batch, while the list does not repaint.
void LibraryWindowBase::refresh() {
    if (renames_->isWaiting()) {
        writePendingRenames();
    }
    list_->setUpdatesEnabled(false);
    listModel_->clear();
    beginScan();
    std::vector<ListEntry> entries;
    const auto header =
        morvex::visit_entries(libraryFile(), [&](int, const morvex::ImageEntry& entry) {
            entries.push_back(listEntry(entry));
            return true;
        });
    pictureCount_ = int(entries.size());
    listModel_->setEntries(std::move(entries));
    list_->setUpdatesEnabled(true);
    // A library that cannot be read at all is shown empty and read-only.
    setEditable(header.ok() && morvex::is_writable(kind(), *header));
    status_->showMessage(restingStatus());
    endScan();
    updateExportButton();
}

void LibraryWindowBase::setEditable(bool editable) {
    editable_ = editable;
    importButton_->setEnabled(editable);
    if (editable) {
        setWindowTitle(fromView(morvex::describe(kind()).caption_prefix) + fileName() +
                       QStringLiteral(")"));
        return;
    }
    setWindowTitle(fromView(morvex::describe(kind()).caption_prefix) + fileName() +
                   QStringLiteral(") readonly"));
    addButton_->setEnabled(false);
    numberSpin_->setEnabled(false);
}

void LibraryWindowBase::updateExportButton() {
    const bool selected = list_->selectionModel()->hasSelection();
    exportButton_->setEnabled(selected);
    exportPngButton_->setEnabled(selected);
}

bool LibraryWindowBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        keyReleasedInList(Qt::Key_F2);
        return true;
    }
    return LibraryWindow::eventFilter(watched, event);
}

void LibraryWindowBase::keyReleasedInList(int key) {
    if (key != Qt::Key_F2) {
        return;
    }
    int first = -1;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    if (first >= 0 && startRename(first)) {
        list_->edit(listModel_->index(first, 0));
    }
}

bool LibraryWindowBase::startRename(int row) {
    if (!editable_) {
        return false;
    }
    captionBeforeEdit_ = entryCaption(row);
    return true;
}

void LibraryWindowBase::finishRename(int row, const QString& text) {
    if (row < 0 || row >= listRowCount()) {
        return;
    }
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (!isNumber || !acceptsNumber(row, number)) {
        listModel_->setText(row, 0, captionBeforeEdit_);
        showStatusReason(isNumber ? refusalReason(row, number)
                                  : QStringLiteral("\"%1\" is not a whole number").arg(text));
        return;
    }
    if (const std::optional<int> holder = numberHolder(row, number + idBase(row))) {
        listModel_->setText(row, 0, captionBeforeEdit_);
        status_->showMessage(fromStd(morvex::used_by_entry_text(number, *holder)));
        return;
    }
    listModel_->setText(row, 0, text);
    clearStatusReason();
    bool oldIsNumber = false;
    const int oldNumber = captionBeforeEdit_.toInt(&oldIsNumber);
    if (!oldIsNumber) {
        return;  // nothing known to rename in the file
    }
    const int base = idBase(row);
    renames_->schedule(PendingRename{row + 1, oldNumber + base, number + base});
}

// The entry, other than the one at row, that holds the stored number: in a rename not yet
// written, or in the file.
std::optional<int> LibraryWindowBase::numberHolder(int row, int storedNumber) const {
    if (const std::optional<int> pending = renames_->positionGiving(storedNumber, row + 1)) {
        return pending;
    }
    return morvex::find_number_use(kind(), libraryFile(), storedNumber, row + 1);
}

// The renames scheduled 150 ms ago are written; then the list is read again, so that it shows
// what the file holds (also what another program wrote meanwhile, or a rename that no longer
// matched).
void LibraryWindowBase::renamesWritten(const morvex::Status& outcome) {
    if (!outcome) {
        platform::beepAndTell(this, fromStd(outcome.error()), kErrorCaption);
    }
    refresh();
    if (const std::optional<PendingRename> dropped = renames_->takeDropped()) {
        tellDroppedRename(*dropped);
    }
}

// The list, read again, shows another number than the one typed: say why, in words that fit
// the narrowest window (the list shows what the entry holds now).
void LibraryWindowBase::tellDroppedRename(const PendingRename&) {
    showStatusReason(QStringLiteral("Changed on disk: not renamed"));
}

// The renames not yet written, before Refresh reads the file; a write failure is shown.
void LibraryWindowBase::writePendingRenames() {
    if (const morvex::Status written = renames_->writeNow(); !written) {
        platform::beepAndTell(this, fromStd(written.error()), kErrorCaption);
    }
}

namespace {

// Cancel in the progress of an export: how many files were written (each whole).
QString stoppedExportText(int written, int selected) {
    return QStringLiteral("Export cancelled: %1 of %2 pictures exported.")
        .arg(written)
        .arg(selected);
}

}  // namespace

// Export BMP and Export PNG: every selected entry that decodes is written below the program
// folder.
void LibraryWindowBase::exportPictures(morvex::ExportFileType type) {
    std::set<int> selected;
    for (int row = 0; row < listRowCount(); ++row) {
        if (isRowSelected(row)) {
            selected.insert(row + 1);
        }
    }
    if (selected.empty()) {
        return;  // the export buttons are disabled
    }
    const int selectedCount = int(selected.size());
    WorkProgress progress(this, QStringLiteral("Exporting pictures..."));
    // The output folder is made again when it went missing while the program ran, under the
    // name start-up gives it.
    const std::string outputFolder =
        programFolder_.toStdString() + std::string(platform::kOutputFolder);
    // The folder is matched once, its names at most once, whatever it holds.
    std::optional<platform::FolderNames> output;
    const auto outcome = morvex::export_pictures(
        kind(), libraryFile(), morvex::ExportSelection::of(std::move(selected)),
        [&](const std::string& fileName) {
            if (!output) {
                std::error_code ignored;
                std::filesystem::create_directory(platform::native_path(outputFolder), ignored);
                output.emplace(platform::native_path(outputFolder + "\\"));
            }
            return output->path_of(fileName);
        },
        type, [&progress](int done, int total) { return progress.step(done, total); });
    if (!outcome) {
        platform::beepAndTell(this, fromStd(outcome.error()), kErrorCaption);
        return;
    }
    ExportReport report;
    report.folder = fromStd(platform::native_path(outputFolder));
    for (const morvex::ExportedEntry& entry : outcome->entries) {
        switch (entry.state) {
            case morvex::ExportState::NoName:
            case morvex::ExportState::Unreadable:
            case morvex::ExportState::Undecoded:
                report.undecoded << listModel_->shownText(entry.ordinal - 1);
                break;
            case morvex::ExportState::SharedName:
                report.takeName(entry.ordinal, fromStd(entry.file_name));
                break;
            case morvex::ExportState::Written:
                report.takeName(entry.ordinal, fromStd(entry.file_name));
                ++report.written;
                break;
            case morvex::ExportState::Unwritten:
                report.takeName(entry.ordinal, fromStd(entry.file_name));
                report.unwritten << fromStd(entry.path);
                break;
        }
    }
    // Selected entries that the file no longer holds (it changed since Refresh, or an entry
    // before them is damaged).
    for (int ordinal : outcome->unreached) {
        report.undecoded << listModel_->shownText(ordinal - 1);
    }
    clearStatusReason();
    platform::beepAndTell(
        this,
        outcome->stopped ? stoppedExportText(report.written, selectedCount) : report.message(),
        QStringLiteral("Export"));
}

// Import BMP: the dialog takes one picture file or several. One that the kind takes becomes the
// imported picture, which "<- Add" adds; several are added at once (importSeveral).
void LibraryWindowBase::importPictures() {
    if (!editable_) {
        return;  // "Import BMP" is disabled
    }
    const QStringList chosen = import_.choose();
    if (chosen.isEmpty()) {
        return;
    }
    importStarted();
    addButton_->setEnabled(false);
    numberSpin_->setEnabled(false);
    importedPicture_.reset();
    if (chosen.size() > 1) {
        importSeveral(chosen);
        return;
    }
    std::optional<morvex::ImportedBitmap> file = import_.readOne(chosen.constFirst());
    if (!file) {
        return;
    }
    importedPicture_ = std::move(file->picture);
    importedIndex0Background_ = file->index0_background;
    addButton_->setEnabled(true);
    numberSpin_->setEnabled(true);
    clearStatusReason();
    showImported(*importedPicture_);
}

void LibraryWindowBase::unpackToFolder() {
    unpackAction_->trigger();
}

// Several files: the pictures the kind takes get numbers one after another from the window's
// suggestion, and after a confirmation that lists them they are added in one write.
void LibraryWindowBase::importSeveral(const QStringList& paths) {
    std::optional<ImportFlow::Chosen> chosen = import_.readSeveral(paths);
    if (!chosen || chosen->pictures.empty() || !editable_) {
        return;
    }
    std::vector<const morvex::Bitmap8*> shown;
    for (const morvex::PictureToAdd& picture : chosen->pictures) {
        shown.push_back(&picture.picture);
    }
    if (!import_.confirm(*chosen, suggestNumbers(shown), fileName())) {
        return;
    }
    const morvex::Status written =
        morvex::add_pictures(kind(), libraryFile(), chosen->pictures, shipCopyPath());
    if (!written) {
        platform::beepAndTell(this, fromStd(written.error()), kErrorCaption);
    }
    refresh();
}

// The stored numbers the list holds (image ids, SHIP group ids).
std::set<int> LibraryWindowBase::listedNumbers() const {
    std::set<int> used;
    for (int row = 0; row < listRowCount(); ++row) {
        bool isNumber = false;
        const int number = entryCaption(row).toInt(&isNumber);
        if (isNumber) {
            used.insert(number + idBase(row));
        }
    }
    return used;
}

// From the number spin's value, raised to the kind's step, one step at a time past the numbers
// in use (HULL and MAP by 100, SHIP the next free group).
std::vector<std::optional<int>> LibraryWindowBase::suggestNumbers(
    const std::vector<const morvex::Bitmap8*>& pictures) const {
    return morvex::suggest_numbers(morvex::describe(kind()).numbers, numberSpin_->value(),
                                   listedNumbers(), pictures.size());
}

void LibraryWindowBase::showImported(const morvex::Bitmap8& picture) {
    picture_->setPixmap(QPixmap::fromImage(paletteImage(picture)));
}

// A kind whose numbers go in steps (HULL and MAP, by 100) takes "<- Add" only for a number
// that is a multiple of the step; the status bar says why it does not.
void LibraryWindowBase::checkAddNumber() {
    const int step = morvex::describe(kind()).numbers.step;
    if (step <= 1 || !numberSpin_->isEnabled()) {
        return;
    }
    const int value = numberSpin_->value();
    const bool addable =
        value % step == 0 && value >= numberSpin_->minimum() && value <= numberSpin_->maximum();
    addButton_->setEnabled(addable);
    if (!addable) {
        showStatusReason(refusalReason(-1, value));
    } else if (status_->currentMessage() != restingStatus()) {
        status_->showMessage(restingStatus());
    }
}

// <- Add: the imported picture goes to the end of the library; the list then shows the file.
void LibraryWindowBase::addPicture() {
    picture_->clear();
    numberSpin_->setEnabled(false);
    addButton_->setEnabled(false);
    if (!importedPicture_ || !editable_) {
        return;
    }
    const morvex::Status written =
        morvex::add_picture(kind(), libraryFile(), *importedPicture_, numberSpin_->value(),
                            shipCopyPath(), importedIndex0Background_);
    if (!written) {
        platform::beepAndTell(this, fromStd(written.error()), kErrorCaption);
    }
    refresh();
}

// The program folder when it takes the copy, else the user's data folder.
std::string LibraryWindowBase::shipCopyPath() const {
    return morvex::ship_copy_path(
        platform::native_path(programFolder_.toStdString()),
        platform::native_path(
            (QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + '/')
                .toStdString()));
}

void LibraryWindowBase::colourPanelAt(int x) {
    if (const std::optional<QColor> colour = SwatchStrip::colourAt(x)) {
        picturePanel_->setBackgroundColour(*colour);
    }
}
