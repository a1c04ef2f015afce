// SPDX-License-Identifier: GPL-3.0-or-later
// Image2 of the SHIP and BATTLE/MISSION windows: six colour swatches the user clicks to
// choose the background colour behind the preview.
//
// The strip's picture is 193 x 32: six swatches of 31 x 30 pixels inside one-pixel black
// lines at x = 0, 32, ..., 192 and along the top and bottom edges; from the left red, green,
// blue, black, silver and white. A release at x picks the picture's pixel at
// ((x div 32) * 32 + 2, 2). The last column (x = 192) and points left of or beyond the strip
// name no swatch: they pick nothing.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

class SwatchStrip : public QWidget {
    Q_OBJECT
  public:
    explicit SwatchStrip(QWidget* parent = nullptr);

    static QImage stripPicture();
    // The colour a release at x picks, or nothing.
    static std::optional<QColor> colourAt(int x);

  signals:
    // Any mouse button released over the strip, at x in the strip's coordinates.
    void released(int x);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
