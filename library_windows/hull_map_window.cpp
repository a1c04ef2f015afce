// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/hull_map_window.h"

#include <QSpinBox>
#include <algorithm>

#include "library/base/record_side.h"
#include "library/codecs/two_byte_codec.h"
#include "library_windows/foreign_format.h"
#include "library_windows/library_window_kinds.h"

HullMapWindow::HullMapWindow(morvex::LibraryKind kind, const QString& programFolder,
                             QWidget* parent)
    : LibraryWindowBase(windowTraits(kind), programFolder, parent), kind_(morvex::describe(kind)) {
    setObjectName(traits().windowName);
}

void HullMapWindow::beginScan() {
    // Each scan starts afresh: beginScan, then listEntry for the entries, then endScan, which uses
    // the largest id gathered.
    largestId_ = 0;
}

HullMapWindow::ListEntry HullMapWindow::listEntry(const morvex::ImageEntry& entry) {
    const morvex::ImageRecord& record = entry.record;
    // Done before the format check, so that entries in a foreign format count towards the
    // suggested number too.
    largestId_ = std::max(largestId_, int(record.image_id));
    if (std::optional<ForeignPicture> foreign = foreignPicture(kind(), entry)) {
        // A foreign picture carries no transparent colour, only its label.
        return {{QString::number(record.image_id)},
                std::move(foreign->picture),
                std::nullopt,
                QString::fromStdString(foreign->label)};
    }
    // The complete flag is not looked at: a picture with too little data is listed with the pixels
    // it has.
    morvex::DecodedScreen decoded = morvex::decode_two_byte_list(
        morvex::record_side(record.block_width), morvex::record_side(record.block_height),
        kind_.list_mask, entry.pixels, entry.palette);
    // Palette entry 0, unmasked, is the icon's transparent colour (black without a palette).
    const morvex::Colour fill = entry.palette.empty() ? morvex::kBlack : entry.palette[0];
    return {
        {QString::number(record.image_id)}, std::move(decoded.image), morvex::to_screen(fill), {}};
}

void HullMapWindow::endScan() {
    // From here on largestId() is at least the floor, even for a library without entries.
    largestId_ = std::max(largestId_, kind_.numbers.floor);
    numberSpin()->setValue(kind_.numbers.suggested(largestId_));
}

bool HullMapWindow::acceptsNumber(int, int number) const {
    // The row plays no part: the kind's number range alone decides.
    return kind_.numbers.accepts(number);
}

QString HullMapWindow::refusalReason(int, int number) const {
    const morvex::NumberRange& numbers = kind_.numbers;
    // Meant for a number that acceptsNumber has refused. The range is tested first, so a number
    // inside it is put down to the step.
    if (number < numbers.first || number > numbers.last) {
        return QStringLiteral("%1 is outside %2 to %3")
            .arg(number)
            .arg(numbers.first)
            .arg(numbers.last);
    }
    return QStringLiteral("%1 is not a multiple of %2").arg(number).arg(numbers.step);
}
