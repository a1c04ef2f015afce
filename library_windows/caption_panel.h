// SPDX-License-Identifier: GPL-3.0-or-later
// Panel1 of the library windows: a lowered-bevel panel that paints its caption centred and
// its background in a colour of the window's choice (the swatch strip changes it). The
// preview image lies on top of it; where the image is transparent, the panel shows.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class CaptionPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
  public:
    explicit CaptionPanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setBackgroundColour(const QColor& colour);
    QColor backgroundColour() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
};
