// SPDX-License-Identifier: GPL-3.0-or-later
// StatusBar1 of the library windows: a status bar whose message, when it is wider than the
// bar, is shown elided in the middle ("HULLDEMO.DAT ch…holds 4806") and whole as the bar's
// tooltip. The message itself (currentMessage) stays whole.
#pragma once

#include <QStatusBar>
#include <QString>

class ElidedStatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit ElidedStatusBar(QWidget* parent = nullptr);

    // The message as it is painted: whole when it fits, else elided in the middle.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QRect messageRect() const;
    void updateToolTip();
};
