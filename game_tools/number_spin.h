// SPDX-License-Identifier: GPL-3.0-or-later
// A spin edit whose text is read the way the preview needs: any text may be typed, and its
// value is the text read as a whole number, limited to the range; text that is no whole
// number counts as 0. It can also show "none" in place of a number.
#pragma once

#include <QSpinBox>

// The text read as a whole number (blanks around it and one sign allowed), limited to lo..hi;
// text that is not a whole number counts as 0, limited too.
int wholeNumberInRange(const QString& text, int lo, int hi);

class NumberSpin : public QSpinBox {
    Q_OBJECT
  public:
    NumberSpin(int maximum, int step, QWidget* parent = nullptr);

    // Shows the value (limited to the range) as a number.
    void showNumber(int value);
    // Shows the text "none"; the value becomes the minimum.
    void showNone();

  protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};
