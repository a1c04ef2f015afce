#include "shell/tiling.h"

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

}  // namespace shell
