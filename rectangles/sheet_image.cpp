// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/sheet_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "rectangles/focus_frame.h"

namespace sigilmark {
namespace {

// Rounds down instead of cutting off the fraction. During a drag the pointer can leave the widget,
// and -0.5 must become -1, not pixel 0.
QPoint widgetPixel(const QMouseEvent* event) {
    const QPointF at = event->position();
    return QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

}  // namespace

SheetImage::SheetImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void SheetImage::setSheet(const QImage& picture) {
    sheet_ = picture.convertToFormat(QImage::Format_RGB32);
    update();
}

void SheetImage::clearSheet() {
    sheet_ = QImage();
    update();
}

// Calling this again with the same rectangle is how the window takes a frame away, so the sheet
// must not be replaced between the two calls without the caller keeping track.
void SheetImage::invertFrame(const IconRect& rect) {
    if (sheet_.isNull()) {
        return;
    }
    // bits() detaches the image first, so pixels shared with the picture given to setSheet stay
    // untouched. The row step is passed in pixels, hence the division by 4.
    auto* pixels = reinterpret_cast<std::uint32_t*>(sheet_.bits());
    invert_focus_frame(pixels, sheet_.width(), sheet_.height(), sheet_.bytesPerLine() / 4, rect);
    update();
}

void SheetImage::paintEvent(QPaintEvent*) {
    if (sheet_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The sheet is stretched over the whole widget, so the widget's size alone sets the zoom.
    painter.drawImage(rect(), sheet_);
}

void SheetImage::mousePressEvent(QMouseEvent* event) {
    const QPoint at = widgetPixel(event);
    emit mouseDown(at.x(), at.y());
}

void SheetImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = widgetPixel(event);
    emit mouseMove(at.x(), at.y());
}

void SheetImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = widgetPixel(event);
    emit mouseUp(at.x(), at.y());
}

}  // namespace sigilmark
