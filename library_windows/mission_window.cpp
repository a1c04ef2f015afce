#include "library_windows/mission_window.h"

#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "library/record_side.h"
#include "library/row_run_codec.h"
#include "library_windows/caption_panel.h"
#include "library_windows/library_window_kinds.h"
#include "library_windows/picture_images.h"
#include "library_windows/swatch_strip.h"

using mission_pictures::PictureKind;

namespace {

constexpr QPoint kLabel1At(368, 40);
constexpr int kPanelFrame = 16;  // Panel1 is Image1's height plus this
constexpr int kStripGap = 8;     // between Panel1 and the swatch strip

QString fromView(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

morvex::Palette withBlackFill(morvex::Palette palette) {
    if (!palette.empty()) {
        palette[0] = morvex::kBlack;
    }
    return palette;
}

}  // namespace

TfMIS::TfMIS(const QString& programFolder, QWidget* parent)
    : LibraryWindowBase(windowTraits(morvex::LibraryKind::Mission), programFolder, parent) {
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(kLabel1At);
}

void TfMIS::beginScan() {
    largest_ = {};
}

// The list keeps a 105 x 105 icon; the decoded picture is dropped at once.
TfMIS::ListEntry TfMIS::listEntry(const morvex::ImageEntry& entry) {
    const morvex::ImageRecord& record = entry.record;
    const int id = record.image_id;
    largest_.note(id);
    const morvex::DecodedScreen decoded = morvex::decode_row_run_display(
        morvex::record_side(record.block_width), morvex::record_side(record.block_height),
        entry.pixels, withBlackFill(entry.palette));
    const mission_pictures::PictureKindInfo& listed =
        mission_pictures::info(mission_pictures::kindById(id));
    return {{QString::number(mission_pictures::listedNumber(id)), fromView(listed.typeText)},
            mission_pictures::listIconPicture(decoded.image),
            morvex::to_screen(morvex::kBlack)};
}

void TfMIS::endScan() {}

std::optional<PictureKind> TfMIS::kindAt(int row) const {
    return mission_pictures::kindByTypeLetter(entryCaption(row, 1).toStdString());
}

bool TfMIS::acceptsNumber(int row, int number) const {
    const std::optional<PictureKind> kind = kindAt(row);
    return kind && mission_pictures::acceptsNumber(*kind, number);
}

QString TfMIS::refusalReason(int row, int number) const {
    const std::optional<PictureKind> kind = kindAt(row);
    if (!kind) {
        return QStringLiteral("This entry's type takes no number");
    }
    return QStringLiteral("%1 is outside 0 to %2")
        .arg(number)
        .arg(mission_pictures::info(*kind).highestNumber());
}

int TfMIS::idBase(int row) const {
    const std::optional<PictureKind> kind = kindAt(row);
    return kind ? mission_pictures::info(*kind).idBase : 0;
}

void TfMIS::importStarted() {
    Label1->clear();
}

void TfMIS::showImported(const morvex::Bitmap8& picture) {
    const std::optional<PictureKind> kind =
        mission_pictures::kindBySize(picture.width, picture.height);
    if (!kind) {
        return;
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*kind);
    Panel1->setCaption(QString());
    Image1->setPixmap(QPixmap::fromImage(transparentBackgroundImage(picture)));
    fitPreview(picture);
    Label1->setText(fromView(k.importLabel));
    Label1->adjustSize();
    Spin1->setMaximum(k.highestNumber());
    Spin1->setValue(largest_.suggested(*kind));
}

// Image1 keeps its width and takes the picture's proportions; Panel1 and the strip follow.
void TfMIS::fitPreview(const morvex::Bitmap8& picture) {
    const int width = Image1->width();
    const int height = int(std::lround(double(width) * picture.height / picture.width));
    Image1->resize(width, height);
    Panel1->resize(Panel1->width(), height + kPanelFrame);
    Image2->move(Image2->x(), Panel1->y() + Panel1->height() + kStripGap);
}
