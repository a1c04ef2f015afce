// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_tools/craft_preview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolButton>

#include "game_data/craft_names.h"
#include "game_data/image_search.h"
#include "game_tools/number_spin.h"
#include "game_tools/resdata_editor.h"
#include "library/kinds/library_kinds.h"
#include "platform/qt/library_path.h"
#include "platform/qt/pixel_label.h"
#include "platform/qt/sharp_pixmap.h"
#include "platform/qt/user_prompts.h"
#include "platform/windows_path.h"

namespace {

// Builds the preview window, fills it from tables held in memory and writes edited numbers back to
// the executable. create makes the window and runs readGameFiles, which fills the craft list and
// tables_ and does the first refresh. A refresh blanks the controls, shows the selected craft's
// numbers and, from the second one on, searches the libraries for its pictures. Edits stay in the
// spin boxes until patchExecutable builds new tables from them, and tables_ takes these over after
// the write succeeds. Crafts count from 1, while the list and the table entries start at 0.
constexpr int kClientWidth = 314;
constexpr int kClientHeight = 374;
constexpr int kIdMaximum = morvex::kHighestImageId;  // the HULL and MAP image ids
constexpr int kByteMaximum = 255;

const QString kUnknown = QStringLiteral("?");
const QString kNone = QStringLiteral("none");

QIcon refreshGlyph() {
    return QIcon(
        platform::drawnPixmap(QSize(16, 16), platform::screenPixelRatio(), [](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 110, 0), 2));
            // Qt counts arc angles in sixteenths of a degree: the arc starts at 60 degrees and
            // runs 280, leaving an 80 degree gap near the arrowhead.
            painter.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
            painter.setBrush(QColor(0, 110, 0));
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(14, 4), QPointF(9, 7)}));
        }));
}

QIcon saveGlyph() {
    return QIcon(
        platform::drawnPixmap(QSize(16, 16), platform::screenPixelRatio(), [](QPainter& painter) {
            painter.fillRect(QRect(1, 1, 14, 14), QColor(0, 0, 128));
            painter.fillRect(QRect(4, 2, 8, 5), Qt::white);
            painter.fillRect(QRect(4, 10, 8, 5), QColor(192, 192, 192));
        }));
}

// The craft list opens as a list of 16 rows below the box, in every style (some styles
// otherwise open it over the box, as tall as the screen).
class ListPopupStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == QStyle::SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// A black panel with a lowered bevel and a red bold caption, holding an image box of the
// given size at 4, 4.
QLabel* imagePanel(QWidget* parent, const QRect& geometry, int imageSize, QLabel** image) {
    auto* panel = new QLabel(kNone, parent);
    panel->setGeometry(geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QLabel { background: black; color: red; }"));
    // "none" fits the panel: the small MAP panel takes it in a smaller font.
    QFont font = panel->font();
    const int room = panel->contentsRect().width() - 2;
    // Shrinks the font half a point at a time until the caption fits, and stops at 4 points so
    // that the loop ends even in a very narrow panel.
    while (QFontMetrics(font).horizontalAdvance(kNone) > room && font.pointSizeF() > 4) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    panel->setFont(font);
    // Game pictures stay sharp blocks of pixels at any scale.
    *image = new platform::PixelLabel(panel);
    (*image)->setGeometry(4, 4, imageSize, imageSize);
    (*image)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (*image)->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    return panel;
}

QLabel* fileLabel(QWidget* parent, int top) {
    auto* label = new QLabel(kUnknown, parent);
    label->setGeometry(128, top, 177, 16);
    return label;
}

NumberSpin* numberSpin(QWidget* parent, int maximum, int step, int left, int top) {
    auto* spin = new NumberSpin(maximum, step, parent);
    spin->setGeometry(left, top, 65, 22);
    return spin;
}

QPixmap pixmapOf(const morvex::ScreenImage& image) {
    // An image without pixels gives a null pixmap, so the copy below can count on a positive width
    // and height.
    if (image.width <= 0 || image.height <= 0) {
        return {};
    }
    QImage shown(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        // The cast needs ScreenPixel to match the 32-bit layout of Format_RGB32. Source rows lie
        // packed one after another, so in a picture 32 pixels wide row 2 starts at pixel 64.
        auto* row = reinterpret_cast<morvex::ScreenPixel*>(shown.scanLine(y));
        std::copy_n(image.pixels.begin() + std::ptrdiff_t(y) * image.width, image.width, row);
    }
    return QPixmap::fromImage(shown);
}

}  // namespace

CraftPreview* CraftPreview::create(const QString& gameFolder, ResdataLines resdataLines,
                                   QWidget* parent, QString* why) {
    auto* window = new CraftPreview(gameFolder, std::move(resdataLines), parent);
    // The constructor cannot report a failure, so reading the files is a separate step. Deleting
    // the window also deletes its controls and detaches it from its parent.
    if (!window->readGameFiles(why)) {
        delete window;
        return nullptr;
    }
    return window;
}

CraftPreview* CraftPreview::create(const QString& gameFolder, const ResdataEditor* resdataEditor,
                                   QWidget* parent, QString* why) {
    // The lambda keeps the pointer and asks the editor anew at every search, so the editor must
    // outlive this window. A null editor counts as an empty list of lines.
    return create(
        gameFolder,
        [resdataEditor] { return resdataEditor ? resdataEditor->lines() : QStringList(); }, parent,
        why);
}

void CraftPreview::tellBadVersion(QWidget* parent) {
    platform::beepAndTell(parent, QStringLiteral("Need XWingAlliance 2.02"),
                          QStringLiteral("Bad version"));
}

CraftPreview::CraftPreview(const QString& gameFolder, ResdataLines resdataLines, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      gameFolder_(gameFolder),
      resdataLines_(std::move(resdataLines)) {
    setObjectName(QStringLiteral("TTOOL1"));
    setWindowTitle(QStringLiteral("Preview"));
    setFixedSize(kClientWidth, kClientHeight);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    // Set before the controls are made, because imagePanel measures its caption in the font the
    // panel inherits.
    setFont(font);
    // The controls must exist before connectEvents, which uses their pointers.
    createControls();
    connectEvents();
}

void CraftPreview::createControls() {
    craftCombo_ = new QComboBox(this);
    craftCombo_->setObjectName(QStringLiteral("ComboBox1"));
    craftCombo_->setGeometry(8, 8, 297, 21);
    craftCombo_->setMaxVisibleItems(16);
    auto* popupStyle = new ListPopupStyle;
    // setStyle does not take ownership, so the combo box is made the parent and deletes the style
    // with itself.
    popupStyle->setParent(craftCombo_);
    craftCombo_->setStyle(popupStyle);
    refreshButton_ = new QPushButton(refreshGlyph(), QStringLiteral("Refresh"), this);
    refreshButton_->setGeometry(8, 32, 81, 25);
    previousButton_ = new QToolButton(this);
    previousButton_->setText(QStringLiteral("-"));
    previousButton_->setGeometry(128, 32, 25, 25);
    nextButton_ = new QToolButton(this);
    nextButton_->setText(QStringLiteral("+"));
    nextButton_->setGeometry(160, 32, 25, 25);
    saveButton_ = new QPushButton(saveGlyph(), QStringLiteral("Save"), this);
    saveButton_->setGeometry(224, 32, 81, 25);
    saveButton_->setEnabled(false);
    refreshButton_->setToolTip(QStringLiteral("Refresh: show the craft's pictures again"));
    saveButton_->setToolTip(QStringLiteral("Save the numbers into the game executable"));
    previousButton_->setToolTip(QStringLiteral("Previous craft"));
    nextButton_->setToolTip(QStringLiteral("Next craft"));
    createImagePanels();
    createEnabledImages();

    // The table copies the pointers as they are now, so it has to come after createImagePanels and
    // createEnabledImages have set them.
    const std::pair<QObject*, const char*> names[] = {{refreshButton_, "Button1"},
                                                      {previousButton_, "SpeedButton2"},
                                                      {nextButton_, "SpeedButton3"},
                                                      {saveButton_, "Button2"},
                                                      {hullIdSpin_, "Spin1"},
                                                      {mapIdSpin_, "Spin2"},
                                                      {battleSpin_, "Spin3"},
                                                      {missionSpin_, "Spin4"},
                                                      {smallMissionSpin_, "Spin5"},
                                                      {hullPanel_, "Panel1"},
                                                      {mapPanel_, "Panel2"},
                                                      {shipPanel_, "Panel3"},
                                                      {hullImage_, "Image1"},
                                                      {mapImage_, "Image2"},
                                                      {shipImage_, "Image3"},
                                                      {hullFileLabel_, "Label1"},
                                                      {mapFileLabel_, "Label2"},
                                                      {shipFileLabel_, "Label3"},
                                                      {battleCaption_, "Label4"},
                                                      {missionCaption_, "Label5"},
                                                      {smallMissionCaption_, "Label6"},
                                                      {shipIdField_, "Static1"},
                                                      {enabledImagesBox_, "GroupBox1"}};
    for (const auto& [object, name] : names) {
        object->setObjectName(QLatin1String(name));
    }
}

void CraftPreview::createImagePanels() {
    hullIdSpin_ = numberSpin(this, kIdMaximum, 100, 8, 72);
    // A panel is 9 pixels larger than its image box, 4 before it and 5 after: 32 gives 41 here, 16
    // gives 25 for MAP and 180 gives 189 for SHIP.
    hullPanel_ = imagePanel(this, QRect(80, 64, 41, 41), 32, &hullImage_);
    hullFileLabel_ = fileLabel(this, 77);
    mapIdSpin_ = numberSpin(this, kIdMaximum, 100, 8, 112);
    mapPanel_ = imagePanel(this, QRect(88, 112, 25, 25), 16, &mapImage_);
    mapFileLabel_ = fileLabel(this, 117);
    shipIdField_ = new QLineEdit(QStringLiteral("0"), this);
    shipIdField_->setGeometry(8, 144, 65, 22);
    shipIdField_->setReadOnly(true);
    shipIdField_->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    shipFileLabel_ = fileLabel(this, 149);
    shipPanel_ = imagePanel(this, QRect(8, 176, 189, 189), 180, &shipImage_);
}

void CraftPreview::createEnabledImages() {
    enabledImagesBox_ = new QGroupBox(QStringLiteral("Enabled images"), this);
    enabledImagesBox_->setGeometry(200, 176, 105, 185);
    battleCaption_ = new QLabel(QStringLiteral("BATTLE"), enabledImagesBox_);
    battleCaption_->setGeometry(8, 20, 89, 14);
    battleSpin_ = numberSpin(enabledImagesBox_, kByteMaximum, 1, 8, 36);
    missionCaption_ = new QLabel(QStringLiteral("MISSION"), enabledImagesBox_);
    missionCaption_->setGeometry(8, 72, 89, 14);
    missionSpin_ = numberSpin(enabledImagesBox_, kByteMaximum, 1, 8, 88);
    smallMissionCaption_ = new QLabel(QStringLiteral("mission"), enabledImagesBox_);
    smallMissionCaption_->setGeometry(8, 124, 89, 14);
    smallMissionSpin_ = numberSpin(enabledImagesBox_, kByteMaximum, 1, 8, 140);
}

void CraftPreview::connectEvents() {
    // activated fires when the user picks an entry, not on setCurrentIndex. Code that moves the
    // selection must therefore call refresh itself, and filling the list causes no refresh.
    connect(craftCombo_, &QComboBox::activated, this, &CraftPreview::refresh);
    connect(refreshButton_, &QPushButton::clicked, this, &CraftPreview::refresh);
    connect(previousButton_, &QToolButton::clicked, this, &CraftPreview::showPreviousCraft);
    connect(nextButton_, &QToolButton::clicked, this, &CraftPreview::showNextCraft);
    connect(saveButton_, &QPushButton::clicked, this, &CraftPreview::patchExecutable);
    for (NumberSpin* spin :
         {hullIdSpin_, mapIdSpin_, battleSpin_, missionSpin_, smallMissionSpin_}) {
        // One edit may arrive through both signals, which does no harm since numberEdited just
        // enables Save.
        connect(spin, &QSpinBox::valueChanged, this, &CraftPreview::numberEdited);
        connect(spin, &QSpinBox::textChanged, this, &CraftPreview::numberEdited);
    }
}

bool CraftPreview::readGameFiles(QString* why) {
    craftCombo_->clear();
    for (const std::string& name : morvex::read_craft_names(
             platform::toLibraryPath(gamePath(QStringLiteral("strings.txt"))))) {
        craftCombo_->addItem(QString::fromLatin1(name));
    }
    // With no names read the index stays -1, so selectedCraft gives 0 and refresh stops after
    // blanking the controls.
    craftCombo_->setCurrentIndex(0);
    const morvex::Result<morvex::GameExecutable> exe = morvex::read_game_executable(
        platform::toLibraryPath(gamePath(QStringLiteral("xwingalliance.exe"))));
    if (!exe) {
        if (why) {
            *why = QString::fromStdString(exe.error());
        }
        return false;
    }
    tables_ = exe->tables;
    shipSlots_ = morvex::ShipSlots(exe->ship_slot_table);
    // This brings refreshCount_ to 1, so no library is searched while the window is being created.
    refresh();
    return true;
}

void CraftPreview::refresh() {
    ++refreshCount_;
    const int craft = selectedCraft();
    // Clearing comes before the range check, so a selection outside the tables leaves a blank
    // window and not the previous craft's data.
    clearShownCraft();
    if (craft < 1 || craft > morvex::kCraftCount) {
        return;
    }
    showNumbers(craft);
    // The count rises on every call, even when no craft is shown. Call 1 comes from readGameFiles
    // and ends here; call 2, normally from showEvent, goes on to the search.
    if (refreshCount_ < 2) {
        return;
    }
    searchImages(craft);
}

void CraftPreview::clearShownCraft() {
    // Everything starts disabled, and showNumbers enables what the craft has. Save goes off too,
    // because the refresh puts the values of tables_ back over unsaved edits.
    hullIdSpin_->setEnabled(false);
    mapIdSpin_->setEnabled(false);
    saveButton_->setEnabled(false);
    for (QLabel* label : {hullFileLabel_, mapFileLabel_, shipFileLabel_}) {
        label->setText(kUnknown);
    }
    for (QLabel* panel : {hullPanel_, mapPanel_, shipPanel_}) {
        panel->setText(kNone);
    }
    shipIdField_->setText(kNone);
    shipIdField_->setEnabled(false);
    for (QLabel* image : {hullImage_, mapImage_, shipImage_}) {
        image->clear();
    }
}

void CraftPreview::showNumbers(int craft) {
    // Setting a spin box emits the same signals as typing does. The lock makes numberEdited ignore
    // them; without it, merely showing a craft would enable Save.
    updateLock_ = true;
    battleSpin_->showNumber(tables_.enabled.battle);
    missionSpin_->showNumber(tables_.enabled.mission);
    smallMissionSpin_->showNumber(tables_.enabled.small_mission);
    // A craft without a HULL id shows no number, and its box stays disabled as clearShownCraft
    // left it.
    if (const std::optional<std::uint16_t> hull = tables_.hull_id(craft)) {
        hullIdSpin_->showNumber(*hull);
        hullIdSpin_->setEnabled(true);
    } else {
        hullIdSpin_->showNone();
    }
    mapIdSpin_->showNumber(tables_.map_id(craft));
    mapIdSpin_->setEnabled(true);
    // Slot 0 means the craft has no SHIP group, so the field keeps its disabled "none".
    if (const int slot = shipSlots_.slot(craft); slot != 0) {
        shipIdField_->setText(QStringLiteral(" %1").arg(morvex::kShipGroupBase + slot));
        shipIdField_->setEnabled(true);
    }
    updateLock_ = false;
}

void CraftPreview::searchImages(int craft) {
    std::vector<std::string> lines;
    // Asked for at each search, so lines edited since the last refresh count.
    for (const QString& line : resdataLines_()) {
        lines.push_back(line.toStdString());
    }
    const morvex::SoughtImages sought{tables_.hull_id(craft), tables_.map_id(craft),
                                      std::uint16_t(shipSlots_.ship_picture_id(craft))};
    // Override cursors stack up, so this call needs its restoreOverrideCursor below. A return
    // added in between would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // recordIndex_ lives as long as the window, so a later search can reuse what this one read
    // from unchanged libraries.
    const morvex::ImageSearchResult found = morvex::find_craft_images(
        platform::toLibraryPath(gameFolder_), lines, sought, &recordIndex_);
    // The first member of each tuple is a reference into found, which must therefore stay alive
    // until the loop ends.
    const std::tuple<const std::optional<morvex::FoundImage>&, QLabel*, QLabel*, QLabel*> shown[] =
        {{found.hull, hullPanel_, hullFileLabel_, hullImage_},
         {found.map, mapPanel_, mapFileLabel_, mapImage_},
         {found.ship, shipPanel_, shipFileLabel_, shipImage_}};
    for (const auto& [image, panel, label, box] : shown) {
        // An image that was not found keeps the "none" and "?" that clearShownCraft put there.
        if (image) {
            // The image box is transparent and lies over the panel, so the caption would show
            // through around the picture.
            panel->setText(QString());
            label->setText(QString::fromStdString(image->label));
            box->setPixmap(pixmapOf(morvex::decode_found_image(*image).image));
        }
    }
    QGuiApplication::restoreOverrideCursor();
}

void CraftPreview::numberEdited() {
    if (!updateLock_) {
        saveButton_->setEnabled(true);
    }
}

morvex::CraftTables CraftPreview::tablesFromControls(int craft) const {
    // Starting from a copy keeps the numbers of the other crafts, since the save writes the whole
    // set of tables.
    morvex::CraftTables changed = tables_;
    // The HULL table is shorter than the MAP table, so later crafts have no entry to write. The
    // craft number must already be checked to be at least 1: craft 1 goes to element 0, and 0
    // would run outside the array.
    if (craft <= morvex::kCraftsWithHull) {
        changed.hull[std::size_t(craft - 1)] = std::uint16_t(hullIdSpin_->value());
    }
    changed.map[std::size_t(craft - 1)] = std::uint16_t(mapIdSpin_->value());
    // These three bytes are not kept per craft, so changing them here changes them for the whole
    // game. The boxes stop at 255, so the casts lose nothing.
    changed.enabled = {std::uint8_t(battleSpin_->value()), std::uint8_t(missionSpin_->value()),
                       std::uint8_t(smallMissionSpin_->value())};
    return changed;
}

void CraftPreview::patchExecutable() {
    saveButton_->setEnabled(false);
    const int craft = selectedCraft();
    if (craft < 1 || craft > morvex::kCraftCount) {
        return;
    }
    const morvex::CraftTables changed = tablesFromControls(craft);
    const morvex::Status saved = morvex::write_craft_tables(
        platform::toLibraryPath(gamePath(QStringLiteral("xwingalliance.exe"))), changed);
    if (!saved) {
        // After a failed write tables_ is unchanged and the boxes still hold the edits, so Save is
        // enabled again for another try.
        saveButton_->setEnabled(true);
        platform::beepAndTell(this, QString::fromStdString(saved.error()), QStringLiteral("Error"));
        return;
    }
    // This must come before refresh, which fills the boxes from tables_ and would otherwise bring
    // the old numbers back.
    tables_ = changed;
    refresh();
}

void CraftPreview::showPreviousCraft() {
    // At the first entry, or with an empty list (index -1), the button does nothing; there is no
    // wrapping round.
    if (craftCombo_->currentIndex() > 0) {
        craftCombo_->setCurrentIndex(craftCombo_->currentIndex() - 1);
        refresh();
    }
}

void CraftPreview::showNextCraft() {
    // With 218 names the last index is 217, where the test fails. An empty list compares -1 with
    // -1 and also stays put.
    if (craftCombo_->currentIndex() < craftCombo_->count() - 1) {
        craftCombo_->setCurrentIndex(craftCombo_->currentIndex() + 1);
        refresh();
    }
}

// The first refresh, at creation, shows the numbers only; the window reads the craft's pictures
// as soon as it is first shown.
void CraftPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the window again after it was hidden does not search again, as the count is then
    // already 2 or more; the earlier pictures stay.
    if (refreshCount_ < 2) {
        refresh();
    }
}

void CraftPreview::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window itself, so hiding it preserves the
    // tables, the selection and recordIndex_ for the next time.
    event->ignore();
    hide();
}

int CraftPreview::selectedCraft() const {
    // Turns the list index into a craft number: index 0 is craft 1, and no selection (-1) becomes
    // 0, which callers reject by their range check.
    return craftCombo_->currentIndex() + 1;
}

QString CraftPreview::gamePath(const QString& name) const {
    // The name is appended as it is, so gameFolder_ has to end in a separator: "game/" and
    // "strings.txt" give "game/strings.txt".
    return platform::fromLibraryPath(
        platform::native_path(platform::toLibraryPath(gameFolder_ + name)));
}
