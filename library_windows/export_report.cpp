#include "library_windows/export_report.h"

QString ExportReport::message() const {
    if (complete()) {
        return QStringLiteral("Picture exported");
    }
    const int attempted = written + int(unwritten.size()) + int(undecoded.size());
    QString text = QStringLiteral("%1 of %2 pictures exported.").arg(written).arg(attempted);
    if (!unwritten.isEmpty()) {
        text += QStringLiteral("\n\nCould not write:\n") + unwritten.join(QLatin1Char('\n'));
    }
    if (!undecoded.isEmpty()) {
        text += QStringLiteral("\n\nCould not decode:\n") + undecoded.join(QLatin1Char('\n'));
    }
    return text;
}
