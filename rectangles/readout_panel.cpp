// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/readout_panel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

namespace sigilmark {
namespace {

// Below this a second line is tried before a smaller font.
constexpr int kSmallestOneLinePixels = 7;
// Smallest pixel size that fit() tries. Once it is passed without a match, the readout stays on
// one line.
constexpr int kSmallestPixels = 5;

// The readout on two lines: broken after its second comma.
QString onTwoLines(const QString& readout) {
    // For "100,200,300,400" the commas sit at 3 and 7, so the result is "100,200," above
    // "300,400". Text with fewer than two commas, such as "0 0 0 0", comes back unchanged.
    const qsizetype first = readout.indexOf(QLatin1Char(','));
    const qsizetype second = first < 0 ? -1 : readout.indexOf(QLatin1Char(','), first + 1);
    if (second < 0) {
        return readout;
    }
    return readout.left(second + 1) + QLatin1Char('\n') + readout.mid(second + 1);
}

// Measures the widest line and the height of all lines together, so one test serves both the
// one-line and the two-line form.
bool fits(const QFont& font, const QString& text, const QSize& room) {
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest <= room.width() && metrics.lineSpacing() * lines.size() <= room.height();
}

}  // namespace

ReadoutPanel::ReadoutPanel(const QString& readout, QWidget* parent)
    : QLabel(readout, parent), readout_(readout) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
}

void ReadoutPanel::setReadout(const QString& readout) {
    readout_ = readout;
    fit();
}

void ReadoutPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ReadoutPanel::fit() {
    // Starts from the parent's font and not from the label's own, which an earlier call may have
    // shrunk; otherwise the text could never grow back.
    const QFont inherited = parentWidget() != nullptr ? parentWidget()->font() : QFont();
    const QSize room = contentsRect().size() - QSize(2 * margin() + 2, 2 * margin());
    const QString twoLines = onTwoLines(readout_);
    QFont font = inherited;
    QString shown = readout_;
    // Goes down one pixel at a time and stops at the first match, which is therefore the largest.
    // At 7 pixels and below, one line is still tried before two at each size.
    for (int pixels = QFontInfo(inherited).pixelSize(); pixels >= kSmallestPixels; --pixels) {
        font.setPixelSize(pixels);
        if (fits(font, readout_, room)) {
            shown = readout_;
            break;
        }
        if (pixels <= kSmallestOneLinePixels && fits(font, twoLines, room)) {
            shown = twoLines;
            break;
        }
    }
    // Text that fits unshrunk takes the inherited font itself instead of the copy whose size was
    // set in pixels.
    if (shown == readout_ && fits(inherited, readout_, room)) {
        font = inherited;
    }
    if (font != this->font()) {
        setFont(font);
    }
    setText(shown);
}

}  // namespace sigilmark
