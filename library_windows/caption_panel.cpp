// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/caption_panel.h"

#include <QPainter>

CaptionPanel::CaptionPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // Lets Qt fill the panel with the palette's Window colour, the one setBackgroundColour
    // changes.
    setAutoFillBackground(true);
}

void CaptionPanel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void CaptionPanel::setBackgroundColour(const QColor& colour) {
    // Only this copy is altered, so the other palette roles stay; setPalette then puts it into
    // effect.
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

QColor CaptionPanel::backgroundColour() const {
    return palette().color(QPalette::Window);
}

void CaptionPanel::paintEvent(QPaintEvent* event) {
    // The frame is drawn first so that the caption lies over it.
    QFrame::paintEvent(event);
    if (caption_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}
