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
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "library/library_writability.h"
#include "library/number_use.h"
#include "library/picture_export.h"
#include "library/picture_import.h"
#include "library/renumber_entry.h"
#include "library/ship_copy.h"
#include "library_windows/caption_edit_delegate.h"
#include "library_windows/caption_panel.h"
#include "library_windows/export_report.h"
#include "library_windows/picture_images.h"
#include "library_windows/swatch_strip.h"
#include "platform/qt/library_path.h"
#include "platform/qt/pixel_label.h"
#include "platform/qt/user_prompts.h"
#include "platform/windows_path.h"

namespace {

constexpr int kRenameDelayMs = 150;
const QString kErrorCaption = QStringLiteral("Error");

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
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
    : LibraryWindow(parent), traits_(traits), programFolder_(programFolder) {
    setAttribute(Qt::WA_DeleteOnClose);
    QFont windowFont = font();
    windowFont.setPointSize(8);
    windowFont.setBold(true);
    setFont(windowFont);
    buildList();
    buildControls();
    resize(traits_.windowSize);
    setMinimumWidth(traits_.minimumWidth);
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
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(listModel_);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setIconSize(traits_.iconSize);
    ListView1->header()->setStretchLastSection(false);
    for (int i = 0; i < traits_.columns.size(); ++i) {
        ListView1->setColumnWidth(i, traits_.columns[i].width);
    }
    QPalette colours = ListView1->palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, traits_.listTextColour);
    // The selection stays visible when the list loses focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    }
    ListView1->setPalette(colours);
    QFont listFont = ListView1->font();
    listFont.setBold(traits_.boldListText);
    ListView1->setFont(listFont);
    ListView1->setItemDelegate(
        new CaptionEditDelegate([this](const QModelIndex& index,
                                       const QString& text) { ListView1Edited(index.row(), text); },
                                ListView1));
    ListView1->installEventFilter(this);
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LibraryWindowBase::ListView1SelectItem);
}

void LibraryWindowBase::buildControls() {
    Button1 =
        makeButton(QStringLiteral("Button1"), QStringLiteral("Refresh"), traits_.refreshAt, this);
    Button2 =
        makeButton(QStringLiteral("Button2"), QStringLiteral("Export BMP"), traits_.exportAt, this);
    Button3 =
        makeButton(QStringLiteral("Button3"), QStringLiteral("Import BMP"), traits_.importAt, this);
    Button4 = makeButton(QStringLiteral("Button4"), QStringLiteral("<- Add"), traits_.addAt, this);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    // The main window gives the active library window these keys.
    Button1->setToolTip(QStringLiteral("Read the library again (F5)"));
    Button2->setToolTip(QStringLiteral("Export the selected pictures as BMP files (Ctrl+E)"));
    Button3->setToolTip(QStringLiteral("Choose a BMP file to add (Ctrl+I)"));
    connect(Button1, &QPushButton::clicked, this, &LibraryWindowBase::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &LibraryWindowBase::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &LibraryWindowBase::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &LibraryWindowBase::Button4Click);

    Spin1 = new QSpinBox(this);
    Spin1->setObjectName(QStringLiteral("Spin1"));
    Spin1->setGeometry(traits_.spin);
    Spin1->setRange(traits_.spinMinimum, traits_.spinMaximum);
    Spin1->setSingleStep(traits_.spinStep);
    Spin1->setValue(traits_.spinValue);
    // A typed value is clamped into the range when editing ends; text that is no number
    // reads as the minimum.
    Spin1->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    if (auto* line = Spin1->findChild<QLineEdit*>()) {
        line->setMaxLength(traits_.spinMaxLength);
    }
    Spin1->setEnabled(false);
    connect(Spin1, &QSpinBox::valueChanged, this, &LibraryWindowBase::Spin1Change);

    Panel1 = new CaptionPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(traits_.panel);
    Panel1->setCaption(traits_.panelCaption);
    QFont panelFont = font();
    panelFont.setBold(traits_.boldPanelCaption);
    Panel1->setFont(panelFont);
    Image1 = new platform::PixelLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(traits_.image);
    Image1->setScaledContents(true);

    if (traits_.swatchStripAt) {
        Image2 = new SwatchStrip(this);
        Image2->setObjectName(QStringLiteral("Image2"));
        Image2->move(*traits_.swatchStripAt);
        connect(Image2, &SwatchStrip::released, this, &LibraryWindowBase::Image2MouseUp);
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kRenameDelayMs);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &LibraryWindowBase::TimerTimer);
}

void LibraryWindowBase::resizeEvent(QResizeEvent* event) {
    LibraryWindow::resizeEvent(event);
    const int listHeight = std::max(0, height() - kStatusBarHeight);
    ListView1->setGeometry(0, 0, traits_.listWidth, listHeight);
    StatusBar1->setGeometry(0, listHeight, width(), kStatusBarHeight);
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
    StatusBar1->showMessage(reason);
}

QSize LibraryWindowBase::sizeHint() const {
    return traits_.windowSize;
}

// The list, the status bar and the first button stay in view at the smallest height.
QSize LibraryWindowBase::minimumSizeHint() const {
    return QSize(traits_.minimumWidth,
                 traits_.refreshAt.y() + kButtonSize.height() + kStatusBarHeight);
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
    return ListView1->selectionModel()->isSelected(listModel_->index(row, 0));
}

morvex::LibraryKind LibraryWindowBase::kind() const {
    return morvex::kind_from_code(traits_.kindCode).value_or(morvex::LibraryKind::Hull);
}

int LibraryWindowBase::idBase(int) const {
    return 0;
}

// Refresh: the list's model takes every entry in one batch, while the list does not repaint.
void LibraryWindowBase::Button1Click() {
    if (Timer->isActive()) {
        Timer->stop();
        writePendingRenames();
    }
    ListView1->setUpdatesEnabled(false);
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
    ListView1->setUpdatesEnabled(true);
    // A library that cannot be read at all is shown empty and read-only.
    setEditable(header.ok() && morvex::is_writable(kind(), *header));
    StatusBar1->showMessage(restingStatus());
    endScan();
    ListView1SelectItem();
}

void LibraryWindowBase::setEditable(bool editable) {
    editable_ = editable;
    Button3->setEnabled(editable);
    if (editable) {
        setWindowTitle(traits_.captionPrefix + fileName() + QStringLiteral(")"));
        return;
    }
    setWindowTitle(traits_.captionPrefix + fileName() + QStringLiteral(") readonly"));
    Button4->setEnabled(false);
    Spin1->setEnabled(false);
}

void LibraryWindowBase::ListView1SelectItem() {
    Button2->setEnabled(ListView1->selectionModel()->hasSelection());
}

bool LibraryWindowBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        ListView1KeyUp(Qt::Key_F2);
        return true;
    }
    return LibraryWindow::eventFilter(watched, event);
}

void LibraryWindowBase::ListView1KeyUp(int key) {
    if (key != Qt::Key_F2) {
        return;
    }
    int first = -1;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedIndexes()) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    if (first >= 0 && ListView1Editing(first)) {
        ListView1->edit(listModel_->index(first, 0));
    }
}

bool LibraryWindowBase::ListView1Editing(int row) {
    if (!editable_) {
        return false;
    }
    captionBeforeEdit_ = entryCaption(row);
    return true;
}

void LibraryWindowBase::ListView1Edited(int row, const QString& text) {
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
        StatusBar1->showMessage(fromStd(picture_rules::usedByEntryText(number, *holder)));
        return;
    }
    listModel_->setText(row, 0, text);
    bool oldIsNumber = false;
    const int oldNumber = captionBeforeEdit_.toInt(&oldIsNumber);
    if (!oldIsNumber) {
        return;  // nothing known to rename in the file
    }
    const int base = idBase(row);
    pendingRenames_.append(PendingRename{row + 1, oldNumber + base, number + base});
    if (!Timer->isActive()) {
        Timer->start();
    }
}

// The entry, other than the one at row, that holds the stored number: in a rename not yet
// written, or in the file.
std::optional<int> LibraryWindowBase::numberHolder(int row, int storedNumber) const {
    for (const PendingRename& rename : pendingRenames_) {
        if (rename.newId == storedNumber && rename.position != row + 1) {
            return rename.position;
        }
    }
    return picture_rules::findNumberUse(kind(), libraryFile(), storedNumber, row + 1);
}

// The renames scheduled 150 ms ago; then the list is read again, so that it shows what the
// file holds (also what another program wrote meanwhile, or a rename that no longer matched).
void LibraryWindowBase::TimerTimer() {
    Timer->stop();
    writePendingRenames();
    Button1Click();
    if (const std::optional<PendingRename> dropped = std::exchange(droppedRename_, {})) {
        tellDroppedRename(*dropped);
    }
}

// The list, read again, shows another number than the one typed: say why.
void LibraryWindowBase::tellDroppedRename(const PendingRename& rename) {
    const int row = rename.position - 1;
    const QString now =
        row < listRowCount()
            ? QStringLiteral("entry %1 now holds %2").arg(rename.position).arg(entryCaption(row))
            : QStringLiteral("entry %1 is gone").arg(rename.position);
    showStatusReason(fileName() + QStringLiteral(" changed on disk: ") + now);
}

// True when every pending rename changed the file; a write failure is shown and ends the
// run.
bool LibraryWindowBase::writePendingRenames() {
    const QList<PendingRename> renames = std::exchange(pendingRenames_, {});
    bool allChanged = true;
    for (const PendingRename& rename : renames) {
        const auto outcome = morvex::renumber_entry(kind(), libraryFile(), rename.position,
                                                    rename.oldId, rename.newId);
        if (!outcome) {
            platform::beepAndTell(this, fromStd(outcome.error()), kErrorCaption);
            return false;
        }
        // A number the file refuses now (another program gave it to another entry meanwhile)
        // is dropped like a rename that no longer matched.
        if (outcome->state != morvex::RenumberState::Changed) {
            allChanged = false;
            droppedRename_ = rename;
        }
    }
    return allChanged;
}

// Export BMP: every selected entry that decodes is written below the program folder.
void LibraryWindowBase::Button2Click() {
    std::set<int> selected;
    for (int row = 0; row < listRowCount(); ++row) {
        if (isRowSelected(row)) {
            selected.insert(row + 1);
        }
    }
    // The output folder is made again when it went missing while the program ran, under the
    // name start-up gives it.
    const std::string outputFolder = programFolder_.toStdString() + "OutPut";
    bool folderMade = false;
    const auto outcome = morvex::export_pictures(
        kind(), libraryFile(), morvex::ExportSelection::of(std::move(selected)),
        [&](const std::string& fileName) {
            if (!std::exchange(folderMade, true)) {
                std::error_code ignored;
                std::filesystem::create_directory(platform::native_path(outputFolder), ignored);
            }
            return platform::native_path(programFolder_.toStdString() +
                                         std::string(picture_rules::kOutputFolder) + fileName);
        });
    if (!outcome) {
        platform::beepAndTell(this, fromStd(outcome.error()), kErrorCaption);
        return;
    }
    ExportReport report;
    for (const morvex::ExportedEntry& entry : outcome->entries) {
        switch (entry.state) {
            case morvex::ExportState::NoName:
            case morvex::ExportState::Unreadable:
            case morvex::ExportState::Undecoded:
                report.undecoded << entryCaption(entry.ordinal - 1);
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
        report.undecoded << entryCaption(ordinal - 1);
    }
    platform::beepAndTell(this, report.message(), QStringLiteral("Export"));
}

// Import BMP: an 8-bit bitmap of one of the kind's sizes becomes the imported picture.
void LibraryWindowBase::Button3Click() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Open BMP");
    request.filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    request.defaultSuffix = QStringLiteral("bmp");
    request.initialFolder = fromStd(platform::folder_part(lastImportFile_.toStdString()));
    request.fileName = fromStd(platform::file_name_part(lastImportFile_.toStdString()));
    const std::optional<QString> chosen = platform::prompts().openFile(this, request);
    if (!chosen) {
        return;
    }
    lastImportFile_ = *chosen;
    importStarted();
    Button4->setEnabled(false);
    Spin1->setEnabled(false);
    importedPicture_.reset();
    morvex::ImportedBitmap file = morvex::read_import(kind(), chosen->toStdString());
    if (file.state == morvex::ImportState::NotABitmap) {
        // Not a bitmap at all: no message box, a word in the status bar.
        showStatusReason(QStringLiteral("Not a BMP file: ") +
                         fromStd(platform::file_name_part(chosen->toStdString())));
        return;
    }
    if (file.state == morvex::ImportState::Refused) {
        const std::string_view refusal = picture_rules::importErrorText(kind());
        platform::beepAndTell(this, QString::fromLatin1(refusal.data(), qsizetype(refusal.size())),
                              QStringLiteral("Format error"));
        return;
    }
    importedPicture_ = std::move(file.picture);
    Button4->setEnabled(true);
    Spin1->setEnabled(true);
    showImported(*importedPicture_);
}

void LibraryWindowBase::showImported(const morvex::Bitmap8& picture) {
    Image1->setPixmap(QPixmap::fromImage(paletteImage(picture)));
}

void LibraryWindowBase::Spin1Change() {
    if (!traits_.spinValueGatesAdd || !Spin1->isEnabled()) {
        return;
    }
    const int value = Spin1->value();
    const bool addable =
        value % traits_.spinStep == 0 && value >= Spin1->minimum() && value <= Spin1->maximum();
    Button4->setEnabled(addable);
    if (!addable) {
        showStatusReason(refusalReason(-1, value));
    } else if (StatusBar1->currentMessage() != restingStatus()) {
        StatusBar1->showMessage(restingStatus());
    }
}

// <- Add: the imported picture goes to the end of the library; the list then shows the file.
void LibraryWindowBase::Button4Click() {
    Image1->clear();
    Spin1->setEnabled(false);
    Button4->setEnabled(false);
    if (!importedPicture_ || !editable_) {
        return;
    }
    // The program folder when it takes the copy, else the user's data folder.
    const std::string shipTmp = morvex::ship_copy_path(
        platform::native_path(programFolder_.toStdString()),
        platform::native_path(
            (QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + '/')
                .toStdString()));
    const morvex::Status written =
        morvex::add_picture(kind(), libraryFile(), *importedPicture_, Spin1->value(), shipTmp);
    if (!written) {
        platform::beepAndTell(this, fromStd(written.error()), kErrorCaption);
    }
    Button1Click();
}

void LibraryWindowBase::Image2MouseUp(int x) {
    if (const std::optional<QColor> colour = SwatchStrip::colourAt(x)) {
        Panel1->setBackgroundColour(*colour);
    }
}
