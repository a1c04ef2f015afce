// SPDX-License-Identifier: GPL-3.0-or-later
// Image1: the icon sheet, drawn stretched to the widget's size with the nearest pixel.
//
// The widget holds the sheet in memory as 32-bit pixels; the selection frame is inverted into
// this copy (invertFrame) and the widget repainted. The sheet's file is never written. Mouse
// presses, moves and releases of any button are passed on in widget pixels; moves are reported
// with no button held too, so the cursor can follow the edges.
#pragma once

#include <QImage>
#include <QWidget>

#include "rectangles/icon_rect.h"

namespace sigilmark {

class SheetImage final : public QWidget {
    Q_OBJECT

  public:
    explicit SheetImage(QWidget* parent = nullptr);

    const QImage& sheet() const { return sheet_; }
    bool hasSheet() const { return !sheet_.isNull(); }
    // Takes a loaded picture, in whatever format it came, as the sheet.
    void setSheet(const QImage& picture);
    void clearSheet();
    // Inverts the dotted frame of `rect` in the sheet and repaints.
    void invertFrame(const IconRect& rect);

  signals:
    void mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage sheet_;
};

}  // namespace sigilmark
