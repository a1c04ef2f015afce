// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/swatch_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>

namespace {

// Draws a strip of colour swatches and turns a click position into a colour. The same picture
// serves both: paintEvent shows it and colourAt reads a pixel of it, so the colour picked is the
// colour drawn. A release only emits its x, which the receiver can pass to colourAt.
constexpr int kStripWidth = 193;
constexpr int kStripHeight = 32;
constexpr int kSwatchPitch = 32;

const std::array<QColor, 6>& swatchColours() {
    static const std::array<QColor, 6> colours = {QColor(255, 0, 0),     QColor(0, 255, 0),
                                                  QColor(0, 0, 255),     QColor(0, 0, 0),
                                                  QColor(192, 192, 192), QColor(255, 255, 255)};
    return colours;
}

}  // namespace

SwatchStrip::SwatchStrip(QWidget* parent) : QWidget(parent) {
    setFixedSize(kStripWidth, kStripHeight);
    setCursor(Qt::PointingHandCursor);
}

QImage SwatchStrip::stripPicture() {
    QImage picture(kStripWidth, kStripHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (std::size_t i = 0; i < swatchColours().size(); ++i) {
        // For i = 2 the left edge is 65 and the 31 pixels end at x = 95, just before the line at
        // 96.
        const int left = int(i) * kSwatchPitch + 1;
        painter.fillRect(QRect(left, 1, kSwatchPitch - 1, kStripHeight - 2), swatchColours()[i]);
    }
    return picture;
}

std::optional<QColor> SwatchStrip::colourAt(int x) {
    static const QImage picture = stripPicture();
    // Division rounds towards zero, so x = -5 would otherwise pick the first swatch.
    if (x < 0) {
        return std::nullopt;
    }
    // x = 70 gives 2 * 32 + 2 = 66, inside the third swatch; x = 192 gives 194, past the width of
    // 193.
    const int pickX = (x / kSwatchPitch) * kSwatchPitch + 2;
    if (pickX >= picture.width()) {
        return std::nullopt;
    }
    return picture.pixelColor(pickX, 2);
}

void SwatchStrip::paintEvent(QPaintEvent*) {
    static const QImage picture = stripPicture();
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void SwatchStrip::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->position().toPoint().x());
    QWidget::mouseReleaseEvent(event);
}
