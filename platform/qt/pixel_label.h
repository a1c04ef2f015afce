// SPDX-License-Identifier: GPL-3.0-or-later
// An image box for game pictures: its picture is drawn nearest neighbour, each picture pixel a
// sharp block of device pixels, whether the box stretches it (scaled contents) or the screen's
// scale factor enlarges it. A plain label blends neighbouring pixels in both cases.
#pragma once

#include <QLabel>

namespace platform {

class PixelLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
