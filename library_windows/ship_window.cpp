// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/ship_window.h"

#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <algorithm>

#include "library/base/record_side.h"
#include "library/codecs/row_run_codec.h"
#include "library/pixels/thumbnail.h"
#include "library_windows/caption_panel.h"
#include "library_windows/foreign_format.h"
#include "library_windows/library_window_kinds.h"
#include "library_windows/picture_images.h"

namespace {

// Fills the list of a ship library and checks the numbers typed for its pictures. A scan needs the
// order beginScan, listEntry for its entries, endScan: largestGroupId_ carries the running maximum
// through them, and endScan turns it into the number put in the spin box. acceptsNumber and
// refusalReason read the same range, so the check and its message agree.
constexpr int kIconSide = 90;

// One a ship slot of the game: group 20000 + the slot.
const morvex::NumberRange& shipNumbers() {
    return morvex::describe(morvex::LibraryKind::Ship).numbers;
}

// The palette with entry 0 black: the fill of every decoded ship picture.
morvex::Palette withBlackFill(morvex::Palette palette) {
    // An empty palette has no element 0 to set and is passed on as it is. The palette is a copy,
    // so the entry's own colours stay unchanged.
    if (!palette.empty()) {
        palette[0] = morvex::kBlack;
    }
    return palette;
}

}  // namespace

ShipWindow::ShipWindow(const QString& programFolder, QWidget* parent)
    : LibraryWindowBase(windowTraits(morvex::LibraryKind::Ship), programFolder, parent) {}

void ShipWindow::beginScan() {
    largestGroupId_ = 0;
}

// The list keeps a 90 x 90 icon; the decoded picture is dropped at once.
ShipWindow::ListEntry ShipWindow::listEntry(const morvex::ImageEntry& entry) {
    const morvex::ImageRecord& record = entry.record;
    // Counted before the foreign format is looked for, so foreign entries raise the maximum too.
    largestGroupId_ = std::max(largestGroupId_, int(record.group_id));
    if (std::optional<ForeignPicture> foreign = foreignPicture(kind(), entry)) {
        morvex::ScreenImage icon;
        // A foreign picture of width 0 leaves the icon empty; its row still carries the number and
        // the label.
        if (foreign->picture.width > 0) {
            icon = morvex::thumbnail(foreign->picture, kIconSide, kIconSide);
        }
        return {{QString::number(record.group_id)},
                std::move(icon),
                morvex::to_screen(morvex::kBlack),
                QString::fromStdString(foreign->label)};
    }
    const morvex::DecodedScreen decoded = morvex::decode_row_run_display(
        morvex::record_side(record.block_width), morvex::record_side(record.block_height),
        entry.pixels, withBlackFill(entry.palette));
    morvex::ScreenImage icon = morvex::thumbnail(decoded.image, kIconSide, kIconSide);
    return {
        {QString::number(record.group_id)}, std::move(icon), morvex::to_screen(morvex::kBlack), {}};
}

void ShipWindow::endScan() {
    numberSpin()->setValue(shipNumbers().suggested(largestGroupId_));
}

// The row plays no part: a number is judged by the range alone, so one that another row already
// holds is not refused here.
bool ShipWindow::acceptsNumber(int, int number) const {
    return shipNumbers().accepts(number);
}

QString ShipWindow::refusalReason(int, int number) const {
    return QStringLiteral("%1 is outside %2 to %3")
        .arg(number)
        .arg(shipNumbers().first)
        .arg(shipNumbers().last);
}

// The picture over the panel's colour: its background (the colour of pixel (0, 0)) is clear.
void ShipWindow::showImported(const morvex::Bitmap8& picture) {
    picturePanel()->setCaption(QString());
    pictureLabel()->setPixmap(QPixmap::fromImage(transparentBackgroundImage(picture)));
}
