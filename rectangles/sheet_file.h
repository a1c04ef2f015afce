// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the icon sheet file: a Windows bitmap of 8, 24 or 32 bits a pixel, read with the
// library's checked BMP reader, so that a damaged, cut short or oversized file is refused and
// nothing that the file does not hold is ever shown.
#pragma once

#include <QImage>
#include <QString>

#include "library/base/result.h"

namespace sigilmark {

// The sheet as 32-bit pixels (QImage::Format_RGB32); the message of a failure is the reason
// alone (the caller names the file).
morvex::Result<QImage> read_sheet(const QString& path);

}  // namespace sigilmark
