// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/pixel_label.h"

#include <QPainter>
#include <QStyle>

namespace platform {

void PixelLabel::paintEvent(QPaintEvent* event) {
    const QPixmap shown = pixmap();
    if (shown.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = contentsRect();
    if (hasScaledContents()) {
        painter.drawPixmap(area, shown);
        return;
    }
    // At its own size, placed by the alignment within the box.
    const QSize size = shown.deviceIndependentSize().toSize();
    const QRect place = QStyle::alignedRect(layoutDirection(), alignment(), size, area);
    painter.drawPixmap(place, shown);
}

}  // namespace platform
