// Where the library windows go when the main window tiles them.
#pragma once

#include <QList>
#include <QRect>

namespace shell {

enum class TileDirection { SideBySide, OneAboveTheOther };

// `count` rectangles that fill `area` without gaps or overlaps, in order from left to right
// (side by side) or from top to bottom (one above the other); sizes differ by one pixel at most.
QList<QRect> tiledRects(const QRect& area, int count, TileDirection direction);

}  // namespace shell
