// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/elided_status_bar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// Room left free at either end of the bar, as QStatusBar leaves it.
constexpr int kTextMargin = 6;

}  // namespace

ElidedStatusBar::ElidedStatusBar(QWidget* parent) : QStatusBar(parent) {
    // Covers changes of the message; resizeEvent covers changes of the width. Both can alter
    // whether the text fits.
    connect(this, &QStatusBar::messageChanged, this, &ElidedStatusBar::updateToolTip);
}

QRect ElidedStatusBar::messageRect() const {
    return rect().adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString ElidedStatusBar::shownText() const {
    // Measures against the same rectangle that paintEvent draws in, so the text cut here fits
    // there.
    return fontMetrics().elidedText(currentMessage(), Qt::ElideMiddle, messageRect().width());
}

void ElidedStatusBar::updateToolTip() {
    const QString message = currentMessage();
    // elidedText returns a fitting text unchanged, so equality means nothing is hidden and the
    // tooltip is cleared.
    setToolTip(shownText() == message ? QString() : message);
}

// QStatusBar's own paintEvent is not called, since it would draw the message without eliding it;
// the style's panel is drawn here instead.
void ElidedStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    if (currentMessage().isEmpty()) {
        return;
    }
    painter.setPen(palette().windowText().color());
    painter.drawText(messageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
}

void ElidedStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    updateToolTip();
}
