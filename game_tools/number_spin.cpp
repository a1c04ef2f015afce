// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_tools/number_spin.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString kNone = QStringLiteral("none");

}  // namespace

int wholeNumberInRange(const QString& text, int lo, int hi) {
    const QString t = text.trimmed();
    qsizetype digits_from = 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+'))) {
        digits_from = 1;
    }
    // Empty text and a lone sign have no digits, so they count as 0 before the loop is reached.
    if (digits_from >= t.size()) {
        return std::clamp(0, lo, hi);
    }
    // The cap is one beyond the larger bound, so capped values still clamp to the right end. For
    // 0..999 the cap is 1000, and "12345" runs 1, 12, 123, 1000, 1000 and ends as 999. The loop
    // goes on after the cap because a later non-digit must still turn the whole text into 0.
    const long long cap = std::max(std::llabs(lo), std::llabs(hi)) + 1;  // no overflow
    long long value = 0;
    for (qsizetype i = digits_from; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::clamp(0, lo, hi);
        }
        value = std::min(value * 10 + (c.unicode() - '0'), cap);
    }
    return int(std::clamp(negative ? -value : value, (long long)(lo), (long long)(hi)));
}

NumberSpin::NumberSpin(int maximum, int step, QWidget* parent) : QSpinBox(parent) {
    setRange(0, maximum);
    setSingleStep(step);
}

void NumberSpin::showNumber(int value) {
    setSpecialValueText(QString());  // also shows the current value again as a number
    setValue(value);
}

void NumberSpin::showNone() {
    setSpecialValueText(kNone);  // shown while the value is the minimum
    setValue(minimum());
}

// Accepting everything keeps typing unhindered; valueFromText settles what the text is worth.
QValidator::State NumberSpin::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

int NumberSpin::valueFromText(const QString& text) const {
    if (!specialValueText().isEmpty() && text == specialValueText()) {
        return minimum();
    }
    return wholeNumberInRange(text, minimum(), maximum());
}
