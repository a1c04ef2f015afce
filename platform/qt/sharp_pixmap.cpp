// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/sharp_pixmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace platform {

// Makes a transparent pixmap with enough device pixels for a logical size, then lets the caller
// paint it.
QPixmap drawnPixmap(QSize logicalSize, qreal ratio, const std::function<void(QPainter&)>& draw) {
    // Rounded up so no edge is lost: 15 at ratio 1.5 is 22.5, giving 23.
    QPixmap pixmap(int(std::ceil(logicalSize.width() * ratio)),
                   int(std::ceil(logicalSize.height() * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter);
    return pixmap;
}

qreal screenPixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace platform
