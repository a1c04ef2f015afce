// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/glyphs.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

#include "platform/qt/sharp_pixmap.h"

namespace shell {
namespace {

// Paints the button pictures and the program icon. Each public function passes its painting steps
// to drawn, which runs them on a square pixmap and wraps that in an icon; coordinates are those of
// a 16 or 32 unit square, whatever the pixel ratio. Nothing is cached, so each call paints anew,
// and a QGuiApplication must exist first because pixmaps need one.
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 220, 64);

// Drawn at the screen's device pixel ratio, so that the glyph stays sharp at any scale.
QIcon drawn(int size, const std::function<void(QPainter&)>& draw) {
    return QIcon(platform::drawnPixmap(QSize(size, size), platform::screenPixelRatio(), draw));
}

// A little window: a frame with a coloured title bar.
void drawWindow(QPainter& painter, const QRect& r) {
    painter.fillRect(r, Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the given width and height. Shrinking by 1
    // keeps it inside r: a 10 x 8 window is outlined over x 0 to 9 and y 0 to 7.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 2), kNavy);
}

}  // namespace

QIcon newGlyph() {
    return drawn(16, [](QPainter& p) {
        p.fillRect(QRect(3, 1, 10, 14), Qt::white);
        p.setPen(Qt::black);
        p.drawRect(QRect(3, 1, 9, 13));
        // Painted after the outline, so it covers the page's top right corner.
        p.fillRect(QRect(9, 1, 4, 4), kYellow);
    });
}

QIcon openGlyph() {
    return drawn(16, [](QPainter& p) {
        p.fillRect(QRect(1, 4, 12, 10), kYellow);
        p.setPen(Qt::black);
        p.drawRect(QRect(1, 4, 11, 9));
        p.drawLine(1, 4, 4, 2);
        p.drawLine(4, 2, 7, 4);
    });
}

QIcon cascadeGlyph() {
    return drawn(16, [](QPainter& p) {
        // Back to front: each window hides part of the one before, and the last ends exactly at
        // the 16-unit edge.
        drawWindow(p, QRect(0, 0, 10, 8));
        drawWindow(p, QRect(3, 4, 10, 8));
        drawWindow(p, QRect(6, 8, 10, 8));
    });
}

QIcon tileSideBySideGlyph() {
    return drawn(16, [](QPainter& p) {
        drawWindow(p, QRect(0, 1, 8, 14));
        drawWindow(p, QRect(8, 1, 8, 14));
    });
}

QIcon tileOneAboveTheOtherGlyph() {
    return drawn(16, [](QPainter& p) {
        drawWindow(p, QRect(1, 0, 14, 8));
        drawWindow(p, QRect(1, 8, 14, 8));
    });
}

QIcon resdataGlyph() {
    return drawn(16, [](QPainter& p) {
        p.fillRect(QRect(2, 1, 12, 14), Qt::white);
        p.setPen(Qt::black);
        p.drawRect(QRect(2, 1, 11, 13));
        // Lines at y 4, 7 and 10.
        for (int y = 4; y <= 11; y += 3) {
            p.drawLine(4, y, 11, y);
        }
    });
}

QIcon previewGlyph() {
    return drawn(16, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        // With the 2-wide pen the ring reaches from 0.5 to 11.5.
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        p.fillRect(QRectF(4, 4, 4, 4), kTeal);
    });
}

QIcon programIcon() {
    return drawn(32, [](QPainter& p) {
        p.fillRect(QRect(2, 2, 28, 28), kNavy);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                // Tiles of 6 at a step of 8 leave gaps of 2 and a navy margin of 3 on each side;
                // the corners and the centre are teal.
                p.fillRect(QRect(5 + 8 * x, 5 + 8 * y, 6, 6), (x + y) % 2 ? kYellow : kTeal);
            }
        }
    });
}

}  // namespace shell
