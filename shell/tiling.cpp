// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/tiling.h"

#include <algorithm>

namespace shell {

// Cuts an area into strips along one axis, with window minimum sizes and scroll bars layered on
// top. The overload with minimum sizes starts from the even split, enlarges strips that are too
// small and pushes the later ones along. The scroll area version repeats that on a shrinking area
// until the set of bars stops changing.
QList<QRect> tiledRects(const QRect& area, int count, TileDirection direction) {
    QList<QRect> rects;
    const bool sideBySide = direction == TileDirection::SideBySide;
    const int length = sideBySide ? area.width() : area.height();
    for (int i = 0; i < count; ++i) {
        // Both edges come from the index rather than from a running sum, so rounding cannot pile
        // up: length 100 and count 3 give edges 0, 33, 66, 100. The product is taken in 64 bits,
        // and a count of 0 never reaches the division.
        const int start = static_cast<int>(static_cast<long long>(length) * i / count);
        const int end = static_cast<int>(static_cast<long long>(length) * (i + 1) / count);
        if (sideBySide) {
            rects.append(QRect(area.left() + start, area.top(), end - start, area.height()));
        } else {
            rects.append(QRect(area.left(), area.top() + start, area.width(), end - start));
        }
    }
    return rects;
}

QList<QRect> tiledRects(const QRect& area, const QList<QSize>& minimumSizes,
                        TileDirection direction) {
    QList<QRect> rects = tiledRects(area, int(minimumSizes.size()), direction);
    const bool sideBySide = direction == TileDirection::SideBySide;
    int next = sideBySide ? area.left() : area.top();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        QRect& r = rects[i];
        const QSize minimum = minimumSizes.at(i);
        r.setWidth(std::max(r.width(), minimum.width()));
        r.setHeight(std::max(r.height(), minimum.height()));
        if (sideBySide) {
            r.moveLeft(next);
            // QRect::right() is the last pixel inside, hence the 1.
            next = r.right() + 1;
        } else {
            r.moveTop(next);
            next = r.bottom() + 1;
        }
    }
    return rects;
}

QList<QRect> tiledRectsInScrollArea(const QSize& viewport, int scrollBarExtent,
                                    const QList<QSize>& minimumSizes, TileDirection direction) {
    bool horizontalBar = false;
    bool verticalBar = false;
    QList<QRect> rects;
    // A bar once needed stays needed, since the area only shrinks: two rounds settle it, the
    // third only confirms.
    for (int round = 0; round < 3; ++round) {
        const QRect area(0, 0, std::max(0, viewport.width() - (verticalBar ? scrollBarExtent : 0)),
                         std::max(0, viewport.height() - (horizontalBar ? scrollBarExtent : 0)));
        rects = tiledRects(area, minimumSizes, direction);
        QRect reach;
        for (const QRect& r : rects) {
            reach |= r;
        }
        // right() is inclusive: in a width of 300, tiles ending at pixel 299 fit, and 300 calls
        // for the bar. Without tiles, reach stays null and its right() is -1.
        const bool needsHorizontal = horizontalBar || reach.right() >= area.width();
        const bool needsVertical = verticalBar || reach.bottom() >= area.height();
        if (needsHorizontal == horizontalBar && needsVertical == verticalBar) {
            break;
        }
        horizontalBar = needsHorizontal;
        verticalBar = needsVertical;
    }
    return rects;
}

}  // namespace shell
