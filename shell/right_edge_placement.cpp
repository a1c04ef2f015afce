// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/right_edge_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace shell {

RightEdgePlacement::RightEdgePlacement(QWidget* window, int top)
    : QObject(window), window_(window), top_(top) {
    placedFrameWidth_ = place(window, top);
    window->installEventFilter(this);
}

int RightEdgePlacement::place(QWidget* window, int top) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without a frame yet the frame geometry is the inner one; the border then counts zero.
    const int frameWidth = std::max(window->frameGeometry().width(), window->width());
    if (screen) {
        const QRect area = screen->geometry();
        window->move(area.left() + area.width() - frameWidth, area.top() + top);
    }
    return frameWidth;
}

bool RightEdgePlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        const QEvent::Type type = event->type();
        const bool firstShow = type == QEvent::Show && !shown_;
        // Once placed with its real frame the window is left where the user puts it.
        const bool frameArrived = (type == QEvent::Move || type == QEvent::Resize) &&
                                  placedFrameWidth_ == window_->width() &&
                                  window_->frameGeometry().width() > placedFrameWidth_;
        if (firstShow || frameArrived) {
            shown_ = shown_ || firstShow;
            placedFrameWidth_ = place(window_, top_);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace shell
