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

#include "game_tools/craft_names.h"
#include "game_tools/image_search.h"
#include "game_tools/number_spin.h"
#include "game_tools/resdata_editor.h"
#include "platform/qt/library_path.h"
#include "platform/qt/pixel_label.h"
#include "platform/qt/sharp_pixmap.h"
#include "platform/qt/user_prompts.h"
#include "platform/windows_path.h"

namespace {

constexpr int kClientWidth = 314;
constexpr int kClientHeight = 374;
constexpr int kIdMaximum = 65500;
constexpr int kByteMaximum = 255;

const QString kUnknown = QStringLiteral("?");
const QString kNone = QStringLiteral("none");

QIcon refreshGlyph() {
    return QIcon(
        platform::drawnPixmap(QSize(16, 16), platform::screenPixelRatio(), [](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 110, 0), 2));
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
    if (image.width <= 0 || image.height <= 0) {
        return {};
    }
    QImage shown(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<morvex::ScreenPixel*>(shown.scanLine(y));
        std::copy_n(image.pixels.begin() + std::ptrdiff_t(y) * image.width, image.width, row);
    }
    return QPixmap::fromImage(shown);
}

}  // namespace

TTOOL1* TTOOL1::create(const QString& gameFolder, ResdataLines resdataLines, QWidget* parent,
                       QString* why) {
    auto* window = new TTOOL1(gameFolder, std::move(resdataLines), parent);
    if (!window->FormCreate(why)) {
        delete window;
        return nullptr;
    }
    return window;
}

TTOOL1* TTOOL1::create(const QString& gameFolder, const TTOOL0* resdataEditor, QWidget* parent,
                       QString* why) {
    return create(
        gameFolder,
        [resdataEditor] { return resdataEditor ? resdataEditor->lines() : QStringList(); }, parent,
        why);
}

void TTOOL1::tellBadVersion(QWidget* parent) {
    platform::beepAndTell(parent, QStringLiteral("Need XWingAlliance 2.02"),
                          QStringLiteral("Bad version"));
}

TTOOL1::TTOOL1(const QString& gameFolder, ResdataLines resdataLines, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      gameFolder_(gameFolder),
      resdataLines_(std::move(resdataLines)) {
    setWindowTitle(QStringLiteral("Preview"));
    setFixedSize(kClientWidth, kClientHeight);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    setFont(font);
    createControls();
    connectEvents();
}

void TTOOL1::createControls() {
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 8, 297, 21);
    ComboBox1->setMaxVisibleItems(16);
    auto* popupStyle = new ListPopupStyle;
    popupStyle->setParent(ComboBox1);
    ComboBox1->setStyle(popupStyle);
    Button1 = new QPushButton(refreshGlyph(), QStringLiteral("Refresh"), this);
    Button1->setGeometry(8, 32, 81, 25);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setText(QStringLiteral("-"));
    SpeedButton2->setGeometry(128, 32, 25, 25);
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setText(QStringLiteral("+"));
    SpeedButton3->setGeometry(160, 32, 25, 25);
    Button2 = new QPushButton(saveGlyph(), QStringLiteral("Save"), this);
    Button2->setGeometry(224, 32, 81, 25);
    Button2->setEnabled(false);
    Button1->setToolTip(QStringLiteral("Refresh: show the craft's pictures again"));
    Button2->setToolTip(QStringLiteral("Save the numbers into the game executable"));
    SpeedButton2->setToolTip(QStringLiteral("Previous craft"));
    SpeedButton3->setToolTip(QStringLiteral("Next craft"));
    createImagePanels();
    createEnabledImages();

    const std::pair<QObject*, const char*> names[] = {{Button1, "Button1"},
                                                      {SpeedButton2, "SpeedButton2"},
                                                      {SpeedButton3, "SpeedButton3"},
                                                      {Button2, "Button2"},
                                                      {Spin1, "Spin1"},
                                                      {Spin2, "Spin2"},
                                                      {Spin3, "Spin3"},
                                                      {Spin4, "Spin4"},
                                                      {Spin5, "Spin5"},
                                                      {Panel1, "Panel1"},
                                                      {Panel2, "Panel2"},
                                                      {Panel3, "Panel3"},
                                                      {Image1, "Image1"},
                                                      {Image2, "Image2"},
                                                      {Image3, "Image3"},
                                                      {Label1, "Label1"},
                                                      {Label2, "Label2"},
                                                      {Label3, "Label3"},
                                                      {Label4, "Label4"},
                                                      {Label5, "Label5"},
                                                      {Label6, "Label6"},
                                                      {Static1, "Static1"},
                                                      {GroupBox1, "GroupBox1"}};
    for (const auto& [object, name] : names) {
        object->setObjectName(QLatin1String(name));
    }
}

void TTOOL1::createImagePanels() {
    Spin1 = numberSpin(this, kIdMaximum, 100, 8, 72);
    Panel1 = imagePanel(this, QRect(80, 64, 41, 41), 32, &Image1);
    Label1 = fileLabel(this, 77);
    Spin2 = numberSpin(this, kIdMaximum, 100, 8, 112);
    Panel2 = imagePanel(this, QRect(88, 112, 25, 25), 16, &Image2);
    Label2 = fileLabel(this, 117);
    Static1 = new QLineEdit(QStringLiteral("0"), this);
    Static1->setGeometry(8, 144, 65, 22);
    Static1->setReadOnly(true);
    Static1->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    Label3 = fileLabel(this, 149);
    Panel3 = imagePanel(this, QRect(8, 176, 189, 189), 180, &Image3);
}

void TTOOL1::createEnabledImages() {
    GroupBox1 = new QGroupBox(QStringLiteral("Enabled images"), this);
    GroupBox1->setGeometry(200, 176, 105, 185);
    Label4 = new QLabel(QStringLiteral("BATTLE"), GroupBox1);
    Label4->setGeometry(8, 20, 89, 14);
    Spin3 = numberSpin(GroupBox1, kByteMaximum, 1, 8, 36);
    Label5 = new QLabel(QStringLiteral("MISSION"), GroupBox1);
    Label5->setGeometry(8, 72, 89, 14);
    Spin4 = numberSpin(GroupBox1, kByteMaximum, 1, 8, 88);
    Label6 = new QLabel(QStringLiteral("mission"), GroupBox1);
    Label6->setGeometry(8, 124, 89, 14);
    Spin5 = numberSpin(GroupBox1, kByteMaximum, 1, 8, 140);
}

void TTOOL1::connectEvents() {
    connect(ComboBox1, &QComboBox::activated, this, &TTOOL1::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TTOOL1::ComboBox1Change);
    connect(SpeedButton2, &QToolButton::clicked, this, &TTOOL1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TTOOL1::SpeedButton3Click);
    connect(Button2, &QPushButton::clicked, this, &TTOOL1::Button2Click);
    for (NumberSpin* spin : {Spin1, Spin2, Spin3, Spin4, Spin5}) {
        connect(spin, &QSpinBox::valueChanged, this, &TTOOL1::Spin1Change);
        connect(spin, &QSpinBox::textChanged, this, &TTOOL1::Spin1Change);
    }
}

bool TTOOL1::FormCreate(QString* why) {
    ComboBox1->clear();
    for (const std::string& name : morvex::read_craft_names(
             platform::toLibraryPath(gamePath(QStringLiteral("strings.txt"))))) {
        ComboBox1->addItem(QString::fromLatin1(name));
    }
    ComboBox1->setCurrentIndex(0);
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
    ComboBox1Change();
    return true;
}

void TTOOL1::ComboBox1Change() {
    ++refreshCount_;
    const int craft = selectedCraft();
    clearShownCraft();
    if (craft < 1 || craft > morvex::kCraftCount) {
        return;
    }
    showNumbers(craft);
    if (refreshCount_ < 2) {
        return;
    }
    searchImages(craft);
}

void TTOOL1::clearShownCraft() {
    Spin1->setEnabled(false);
    Spin2->setEnabled(false);
    Button2->setEnabled(false);
    for (QLabel* label : {Label1, Label2, Label3}) {
        label->setText(kUnknown);
    }
    for (QLabel* panel : {Panel1, Panel2, Panel3}) {
        panel->setText(kNone);
    }
    Static1->setText(kNone);
    Static1->setEnabled(false);
    for (QLabel* image : {Image1, Image2, Image3}) {
        image->clear();
    }
}

void TTOOL1::showNumbers(int craft) {
    updateLock_ = true;
    Spin3->showNumber(tables_.enabled.battle);
    Spin4->showNumber(tables_.enabled.mission);
    Spin5->showNumber(tables_.enabled.small_mission);
    if (const std::optional<std::uint16_t> hull = tables_.hull_id(craft)) {
        Spin1->showNumber(*hull);
        Spin1->setEnabled(true);
    } else {
        Spin1->showNone();
    }
    Spin2->showNumber(tables_.map_id(craft));
    Spin2->setEnabled(true);
    if (const int slot = shipSlots_.slot(craft); slot != 0) {
        Static1->setText(QStringLiteral(" %1").arg(morvex::kShipGroupBase + slot));
        Static1->setEnabled(true);
    }
    updateLock_ = false;
}

void TTOOL1::searchImages(int craft) {
    std::vector<std::string> lines;
    for (const QString& line : resdataLines_()) {
        lines.push_back(line.toStdString());
    }
    const morvex::SoughtImages sought{tables_.hull_id(craft), tables_.map_id(craft),
                                      std::uint16_t(shipSlots_.ship_picture_id(craft))};
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const morvex::ImageSearchResult found = morvex::find_craft_images(
        platform::toLibraryPath(gameFolder_), lines, sought, &recordIndex_);
    const std::tuple<const std::optional<morvex::FoundImage>&, QLabel*, QLabel*, QLabel*> shown[] =
        {{found.hull, Panel1, Label1, Image1},
         {found.map, Panel2, Label2, Image2},
         {found.ship, Panel3, Label3, Image3}};
    for (const auto& [image, panel, label, box] : shown) {
        if (image) {
            panel->setText(QString());
            label->setText(QString::fromStdString(image->label));
            box->setPixmap(pixmapOf(morvex::decode_found_image(*image).image));
        }
    }
    QGuiApplication::restoreOverrideCursor();
}

void TTOOL1::Spin1Change() {
    if (!updateLock_) {
        Button2->setEnabled(true);
    }
}

morvex::CraftTables TTOOL1::tablesFromControls(int craft) const {
    morvex::CraftTables changed = tables_;
    if (craft <= morvex::kCraftsWithHull) {
        changed.hull[std::size_t(craft - 1)] = std::uint16_t(Spin1->value());
    }
    changed.map[std::size_t(craft - 1)] = std::uint16_t(Spin2->value());
    changed.enabled = {std::uint8_t(Spin3->value()), std::uint8_t(Spin4->value()),
                       std::uint8_t(Spin5->value())};
    return changed;
}

void TTOOL1::Button2Click() {
    Button2->setEnabled(false);
    const int craft = selectedCraft();
    if (craft < 1 || craft > morvex::kCraftCount) {
        return;
    }
    const morvex::CraftTables changed = tablesFromControls(craft);
    const morvex::Status saved = morvex::write_craft_tables(
        platform::toLibraryPath(gamePath(QStringLiteral("xwingalliance.exe"))), changed);
    if (!saved) {
        Button2->setEnabled(true);
        platform::beepAndTell(this, QString::fromStdString(saved.error()), QStringLiteral("Error"));
        return;
    }
    tables_ = changed;
    ComboBox1Change();
}

void TTOOL1::SpeedButton2Click() {
    if (ComboBox1->currentIndex() > 0) {
        ComboBox1->setCurrentIndex(ComboBox1->currentIndex() - 1);
        ComboBox1Change();
    }
}

void TTOOL1::SpeedButton3Click() {
    if (ComboBox1->currentIndex() < ComboBox1->count() - 1) {
        ComboBox1->setCurrentIndex(ComboBox1->currentIndex() + 1);
        ComboBox1Change();
    }
}

void TTOOL1::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

int TTOOL1::selectedCraft() const {
    return ComboBox1->currentIndex() + 1;
}

QString TTOOL1::gamePath(const QString& name) const {
    return platform::fromLibraryPath(
        platform::native_path(platform::toLibraryPath(gameFolder_ + name)));
}
