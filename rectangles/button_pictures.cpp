// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/button_pictures.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

#include "platform/qt/sharp_pixmap.h"

namespace sigilmark {
namespace {

// Side of each picture in logical pixels; the coordinates in the drawing routines below are all
// given on this 32 by 32 field.
constexpr int kSize = 32;

// Drawn at the screen's device pixel ratio, so that the picture stays sharp at any scale.
QIcon picture(const std::function<void(QPainter&)>& draw) {
    // The lambda holds draw by reference, so it may be used only while this call runs.
    return QIcon(platform::drawnPixmap(QSize(kSize, kSize), platform::screenPixelRatio(),
                                       [&draw](QPainter& painter) {
                                           // Set before draw runs, so the drawing routines get
                                           // smooth edges without asking for them.
                                           painter.setRenderHint(QPainter::Antialiasing, true);
                                           draw(painter);
                                       }));
}

// The lens spans 4 to 22 on both axes (centre 13, radius 9). Its rim crosses the diagonal near
// 19.4, so the handle starting at 20,20 joins it.
void drawMagnifier(QPainter& painter, bool plus) {
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(200, 230, 255));
    painter.drawEllipse(QPointF(13, 13), 9, 9);
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 20), QPointF(28, 28));
    // Back to the thin pen; otherwise the sign would be drawn with the handle's width of 4.
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QPointF(8, 13), QPointF(18, 13));
    if (plus) {
        painter.drawLine(QPointF(13, 8), QPointF(13, 18));
    }
}

void drawDashedRect(QPainter& painter) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Centred on half coordinates, the 1-wide pen covers whole pixels (4 to 5) at ratio 1; whole
    // coordinates would smear it over two.
    painter.drawRect(QRectF(4.5, 4.5, 23, 23));
}

// The heads' tips lie at 7 and 25, inside the dashed rectangle's 4.5 to 27.5, and the shafts end
// inside the heads.
void drawFourHeadedArrow(QPainter& painter) {
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QPointF(9, 16), QPointF(23, 16));
    painter.drawLine(QPointF(16, 9), QPointF(16, 23));
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF({QPointF(7, 16), QPointF(11, 13), QPointF(11, 19)}));
    painter.drawPolygon(QPolygonF({QPointF(25, 16), QPointF(21, 13), QPointF(21, 19)}));
    painter.drawPolygon(QPolygonF({QPointF(16, 7), QPointF(13, 11), QPointF(19, 11)}));
    painter.drawPolygon(QPolygonF({QPointF(16, 25), QPointF(13, 21), QPointF(19, 21)}));
}

}  // namespace

QIcon zoomInPicture() {
    return picture([](QPainter& p) { drawMagnifier(p, true); });
}

QIcon zoomOutPicture() {
    return picture([](QPainter& p) { drawMagnifier(p, false); });
}

QIcon drawModePicture() {
    return picture(drawDashedRect);
}

QIcon edgeModePicture() {
    return picture([](QPainter& p) {
        drawDashedRect(p);
        drawFourHeadedArrow(p);
    });
}

}  // namespace sigilmark
