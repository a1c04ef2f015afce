// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the zoom and mode buttons, drawn in code.
#pragma once

#include <QIcon>

namespace sigilmark {

QIcon zoomInPicture();    // a magnifying glass with a plus sign
QIcon zoomOutPicture();   // a magnifying glass with a minus sign
QIcon drawModePicture();  // a dashed rectangle
QIcon edgeModePicture();  // a dashed rectangle with a four-headed arrow

}  // namespace sigilmark
