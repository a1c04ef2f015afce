// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures drawn in code (button glyphs) at the screen's device pixel ratio, so that they stay
// sharp at any scale.
#pragma once

#include <QPixmap>
#include <QSize>
#include <functional>

class QPainter;

namespace platform {

// A picture drawn in code (a button's glyph): a transparent pixmap of logicalSize at `ratio`
// device pixels per logical pixel, the painter scaled so that `draw` paints in logical pixels.
QPixmap drawnPixmap(QSize logicalSize, qreal ratio, const std::function<void(QPainter&)>& draw);

// The ratio of the screen the program starts on (1 without a screen).
qreal screenPixelRatio();

}  // namespace platform
