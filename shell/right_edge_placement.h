// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a tool window's whole frame, border included, flush with the screen's right edge.
//
// The frame's size is known only once the window system has framed the window, which may be
// some time after show(); the window is placed from its inner size first and placed again when
// it is first shown and once more when its frame arrives; after that it stays where the user
// puts it.
#pragma once

#include <QObject>

class QWidget;

namespace shell {

class RightEdgePlacement : public QObject {
    Q_OBJECT
  public:
    // Places `window` at the right edge, `top` pixels from the top of its screen, and keeps it
    // there as described above. The placement belongs to the window.
    RightEdgePlacement(QWidget* window, int top);

    // Moves the window's frame so that its right edge is the screen's right edge; returns the
    // frame width it counted with.
    static int place(QWidget* window, int top);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    int top_;
    int placedFrameWidth_ = 0;
    bool shown_ = false;
};

}  // namespace shell
