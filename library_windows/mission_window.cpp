// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/mission_window.h"

#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "library/base/record_side.h"
#include "library/codecs/row_run_codec.h"
#include "library/operations/number_suggestion.h"
#include "library_windows/caption_panel.h"
#include "library_windows/foreign_format.h"
#include "library_windows/library_window_kinds.h"
#include "library_windows/picture_images.h"
#include "library_windows/swatch_strip.h"

using mission_pictures::PictureKind;

namespace {

constexpr QPoint kImportKindLabelAt(368, 40);
// Eight pixels above the picture, where the traits place it within the panel, and eight below.
constexpr int kPanelFrame = 16;  // the panel is the picture's height plus this
constexpr int kStripGap = 8;     // between the panel and the swatch strip

// The length is passed along because a string_view need not end in a null character.
QString fromView(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Works on its own copy, so the entry's palette stays as it was read. Entry 0 becomes the same
// black that listEntry returns with the icon; an empty palette has no entry 0 and passes through
// unchanged.
morvex::Palette withBlackFill(morvex::Palette palette) {
    if (!palette.empty()) {
        palette[0] = morvex::kBlack;
    }
    return palette;
}

}  // namespace

MissionWindow::MissionWindow(const QString& programFolder, QWidget* parent)
    : LibraryWindowBase(windowTraits(morvex::LibraryKind::Mission), programFolder, parent) {
    importKindLabel_ = new QLabel(this);
    importKindLabel_->setObjectName(QStringLiteral("Label1"));
    importKindLabel_->move(kImportKindLabelAt);
}

// Must run before the first listEntry of a scan, or the largest numbers of the library listed
// before would raise the suggestions for this one.
void MissionWindow::beginScan() {
    largest_ = {};
}

// The list keeps a 105 x 105 icon; the decoded picture is dropped at once.
MissionWindow::ListEntry MissionWindow::listEntry(const morvex::ImageEntry& entry) {
    const morvex::ImageRecord& record = entry.record;
    const int id = record.image_id;
    // Takes the full image id, not the picture number shown in the list.
    largest_.note(id);
    const mission_pictures::PictureKindInfo& listed =
        mission_pictures::info(mission_pictures::kind_by_id(id));
    const QStringList texts{QString::number(mission_pictures::listed_number(id)),
                            fromView(listed.type_text)};
    // A picture in a foreign format is settled here, before the row-run decoder could see its
    // data. Without a decoded picture the icon stays empty, and the row still gets its number,
    // type and label.
    if (std::optional<ForeignPicture> foreign = foreignPicture(kind(), entry)) {
        morvex::ScreenImage icon;
        if (foreign->picture.width > 0) {
            icon = mission_pictures::list_icon_picture(foreign->picture);
        }
        return {texts, std::move(icon), morvex::to_screen(morvex::kBlack),
                QString::fromStdString(foreign->label)};
    }
    const morvex::DecodedScreen decoded = morvex::decode_row_run_display(
        morvex::record_side(record.block_width), morvex::record_side(record.block_height),
        entry.pixels, withBlackFill(entry.palette));
    return {texts,
            mission_pictures::list_icon_picture(decoded.image),
            morvex::to_screen(morvex::kBlack),
            {}};
}

// Nothing is left to do: listEntry has kept largest_ up to date, and a number is suggested only
// once an import has told the picture's kind.
void MissionWindow::endScan() {}

// Goes by the text in the type column, not by the image id. The result is empty when the text
// names no kind, and the three methods below each handle that case.
std::optional<PictureKind> MissionWindow::kindAt(int row) const {
    return mission_pictures::kind_by_type_letter(entryCaption(row, 1).toStdString());
}

bool MissionWindow::acceptsNumber(int row, int number) const {
    const std::optional<PictureKind> kind = kindAt(row);
    return kind && mission_pictures::accepts_number(*kind, number);
}

// Meant for a number that acceptsNumber has turned down: the text says it is out of range without
// testing it again.
QString MissionWindow::refusalReason(int row, int number) const {
    const std::optional<PictureKind> kind = kindAt(row);
    if (!kind) {
        return QStringLiteral("This entry's type takes no number");
    }
    return QStringLiteral("%1 is outside 0 to %2")
        .arg(number)
        .arg(mission_pictures::info(*kind).highest_number());
}

// What has to be added to a number shown in this row to get its image id; 0 for a row without a
// kind.
int MissionWindow::idBase(int row) const {
    const std::optional<PictureKind> kind = kindAt(row);
    return kind ? mission_pictures::info(*kind).id_base : 0;
}

// Clears the kind of the previous import, so that the label stays empty unless showImported finds
// a kind for the new picture.
void MissionWindow::importStarted() {
    importKindLabel_->clear();
}

void MissionWindow::showImported(const morvex::Bitmap8& picture) {
    const std::optional<PictureKind> kind =
        mission_pictures::kind_by_size(picture.width, picture.height);
    // Leaves before fitPreview, which divides by the picture's width, can meet a size that belongs
    // to no kind.
    if (!kind) {
        return;
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*kind);
    picturePanel()->setCaption(QString());
    pictureLabel()->setPixmap(QPixmap::fromImage(transparentBackgroundImage(picture)));
    fitPreview(picture);
    importKindLabel_->setText(fromView(k.import_label));
    importKindLabel_->adjustSize();
    // The maximum has to be set before the value, because a QSpinBox cuts a value down to its
    // current range and the range may still be that of another kind.
    numberSpin()->setMaximum(k.highest_number());
    numberSpin()->setValue(largest_.suggested(*kind));
}

// Each picture by its size: battle, mission and small mission pictures each count on from their
// kind's suggestion, past the numbers in use.
std::vector<std::optional<int>> MissionWindow::suggestNumbers(
    const std::vector<const morvex::Bitmap8*>& pictures) const {
    // Only the sizes are needed, since a picture's size decides its kind. Unlike showImported,
    // this also takes the listed numbers into account.
    std::vector<morvex::PictureSize> sizes;
    sizes.reserve(pictures.size());
    for (const morvex::Bitmap8* picture : pictures) {
        sizes.push_back({picture->width, picture->height});
    }
    return morvex::suggest_mission_numbers(largest_, listedNumbers(), sizes);
}

// The picture keeps its width and takes the picture's proportions; the panel and the strip
// follow.
void MissionWindow::fitPreview(const morvex::Bitmap8& picture) {
    // At a width of 204, a 510 x 260 picture becomes 104 high, the panel 120, and with the panel
    // at y 152 the strip moves to 152 + 120 + 8 = 280. A 100 x 75 picture becomes 153 high. The
    // width stays fixed, so repeated imports do not shrink the preview.
    const int width = pictureLabel()->width();
    const int height = int(std::lround(double(width) * picture.height / picture.width));
    pictureLabel()->resize(width, height);
    picturePanel()->resize(picturePanel()->width(), height + kPanelFrame);
    // Reads the panel's new height, so it has to come after the resize.
    swatches()->move(swatches()->x(), picturePanel()->y() + picturePanel()->height() + kStripGap);
}
