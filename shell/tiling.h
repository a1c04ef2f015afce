// SPDX-License-Identifier: GPL-3.0-or-later
// Where the library windows go when the main window tiles them.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace shell {

enum class TileDirection { SideBySide, OneAboveTheOther };

// `count` rectangles that fill `area` without gaps or overlaps, in order from left to right
// (side by side) or from top to bottom (one above the other); sizes differ by one pixel at most.
QList<QRect> tiledRects(const QRect& area, int count, TileDirection direction);

// The same rectangles, each widened (and, one above the other, heightened) to at least the
// window's minimum size, the following ones moved on so that none overlaps: where the area is
// too small the rectangles reach past it, and the area scrolls.
QList<QRect> tiledRects(const QRect& area, const QList<QSize>& minimumSizes,
                        TileDirection direction);

// Tiling in a scroll area whose viewport is `viewport` large without scroll bars: a scroll bar
// (`scrollBarExtent` thick) that the tiles make necessary takes its strip off the area before
// the tiles are laid out, so that they fill what the viewport really shows, and tiling again
// gives the same rectangles.
QList<QRect> tiledRectsInScrollArea(const QSize& viewport, int scrollBarExtent,
                                    const QList<QSize>& minimumSizes, TileDirection direction);

}  // namespace shell
