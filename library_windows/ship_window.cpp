#include "library_windows/ship_window.h"

#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <algorithm>
#include <climits>

#include "library/row_run_codec.h"
#include "library/thumbnail.h"
#include "library_windows/caption_panel.h"
#include "library_windows/library_window_kinds.h"
#include "library_windows/picture_images.h"
#include "library_windows/ship_numbers.h"

namespace {

constexpr int kIconSide = 90;

int recordSide(std::uint32_t value) {
    return int(std::min<std::uint32_t>(value, INT_MAX));
}

// The palette with entry 0 black: the fill of every decoded ship picture.
morvex::Palette withBlackFill(morvex::Palette palette) {
    if (!palette.empty()) {
        palette[0] = morvex::kBlack;
    }
    return palette;
}

}  // namespace

TfSHIP::TfSHIP(const QString& programFolder, QWidget* parent)
    : LibraryWindowBase(shipTraits(), programFolder, parent) {}

void TfSHIP::beginScan() {
    largestGroupId_ = 0;
}

// The list keeps a 90 x 90 icon; the decoded picture is dropped at once.
TfSHIP::ListEntry TfSHIP::listEntry(const morvex::ImageEntry& entry) {
    const morvex::ImageRecord& record = entry.record;
    largestGroupId_ = std::max(largestGroupId_, int(record.group_id));
    const morvex::DecodedScreen decoded = morvex::decode_row_run_display(
        recordSide(record.block_width), recordSide(record.block_height), entry.pixels,
        withBlackFill(entry.palette));
    morvex::ScreenImage icon = morvex::thumbnail(decoded.image, kIconSide, kIconSide);
    return {{QString::number(record.group_id)}, std::move(icon), morvex::to_screen(morvex::kBlack)};
}

void TfSHIP::endScan() {
    Spin1->setValue(ship_numbers::suggestedNumber(largestGroupId_));
}

bool TfSHIP::acceptsNumber(int, int number) const {
    return ship_numbers::acceptsNumber(number);
}

QString TfSHIP::refusalReason(int, int number) const {
    return QStringLiteral("%1 is outside %2 to %3")
        .arg(number)
        .arg(ship_numbers::kFirst)
        .arg(ship_numbers::kLast);
}

morvex::Result<morvex::RenumberOutcome> TfSHIP::renumber(const PendingRename& rename) {
    return morvex::renumber_ship_group(libraryFile(), rename.position, std::uint16_t(rename.oldId),
                                       std::uint16_t(rename.newId));
}

// The picture over the panel's colour: its background (the colour of pixel (0, 0)) is clear.
void TfSHIP::showImported(const morvex::Bitmap8& picture) {
    Panel1->setCaption(QString());
    Image1->setPixmap(QPixmap::fromImage(transparentBackgroundImage(picture)));
}
