#include "library_windows/hull_map_window.h"

#include <QSpinBox>
#include <algorithm>
#include <climits>

#include "library/two_byte_codec.h"
#include "library_windows/hull_map_numbers.h"

namespace {

int recordSide(std::uint32_t value) {
    return int(std::min<std::uint32_t>(value, INT_MAX));
}

}  // namespace

HullMapWindow::HullMapWindow(const LibraryWindowTraits& traits, const HullMapConstants& constants,
                             const QString& programFolder, QWidget* parent)
    : LibraryWindowBase(traits, programFolder, parent), constants_(constants) {}

void HullMapWindow::beginScan() {
    largestId_ = 0;
}

HullMapWindow::ListEntry HullMapWindow::listEntry(const morvex::ImageEntry& entry) {
    const morvex::ImageRecord& record = entry.record;
    largestId_ = std::max(largestId_, int(record.image_id));
    morvex::DecodedScreen decoded = morvex::decode_two_byte_list(
        recordSide(record.block_width), recordSide(record.block_height), constants_.listMask,
        entry.pixels, entry.palette);
    // Palette entry 0, unmasked, is the icon's transparent colour (black without a palette).
    const morvex::Colour fill = entry.palette.empty() ? morvex::kBlack : entry.palette[0];
    return {{QString::number(record.image_id)}, std::move(decoded.image), morvex::to_screen(fill)};
}

void HullMapWindow::endScan() {
    largestId_ = std::max(largestId_, constants_.idFloor);
    Spin1->setValue(hull_map::suggestedId(largestId_, constants_.idFloor));
}

bool HullMapWindow::acceptsNumber(int, int number) const {
    return hull_map::acceptsId(number);
}

QString HullMapWindow::refusalReason(int, int number) const {
    if (number < 0 || number > hull_map::kHighestId) {
        return QStringLiteral("%1 is outside 0 to %2").arg(number).arg(hull_map::kHighestId);
    }
    return QStringLiteral("%1 is not a multiple of %2").arg(number).arg(hull_map::kIdStep);
}

morvex::Result<morvex::RenumberOutcome> HullMapWindow::renumber(const PendingRename& rename) {
    return morvex::renumber_image(libraryFile(), rename.position, std::uint16_t(rename.oldId),
                                  std::uint16_t(rename.newId));
}
