#include "shell/tiling.h"

#include <algorithm>

namespace shell {

QList<QRect> tiledRects(const QRect& area, int count, TileDirection direction) {
    QList<QRect> rects;
    const bool sideBySide = direction == TileDirection::SideBySide;
    const int length = sideBySide ? area.width() : area.height();
    for (int i = 0; i < count; ++i) {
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
            next = r.right() + 1;
        } else {
            r.moveTop(next);
            next = r.bottom() + 1;
        }
    }
    return rects;
}

}  // namespace shell
