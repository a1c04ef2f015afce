// SPDX-License-Identifier: GPL-3.0-or-later
// Panel1: the rectangle readout, "left,top,right,bottom" centred in a sunken panel.
//
// The readout is never clipped: when it is wider than the panel at the window's font (long or
// negative numbers), it is shown in the largest smaller font that fits; when even a small font
// would not hold it on one line, it is shown on two, broken after its second comma.
#pragma once

#include <QLabel>

namespace sigilmark {

class ReadoutPanel final : public QLabel {
    Q_OBJECT

  public:
    ReadoutPanel(const QString& readout, QWidget* parent);

    const QString& readout() const { return readout_; }
    void setReadout(const QString& readout);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fit();

    QString readout_;
};

}  // namespace sigilmark
