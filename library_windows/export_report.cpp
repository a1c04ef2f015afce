// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/export_report.h"

#include <algorithm>

namespace {

// "12 and 30", "12, 30 and 41".
QString ordinalList(const QList<int>& ordinals) {
    QString text;
    for (int i = 0; i < ordinals.size(); ++i) {
        if (i > 0) {
            // Only the separator before the last number is " and ".
            text += i + 1 == ordinals.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        }
        text += QString::number(ordinals[i]);
    }
    return text;
}

}  // namespace

bool ExportReport::takeName(int ordinal, const QString& name) {
    for (SharedName& s : shared) {
        // Case is ignored because Windows treats names that differ only in case as one file:
        // "A.bmp" and "a.bmp" collide.
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            s.ordinals << ordinal;
            return false;
        }
    }
    // Every name is kept from its first use on, so shared also holds names with a single entry;
    // anyShared and message therefore look for more than one ordinal.
    shared << SharedName{{ordinal}, name};
    return true;
}

bool ExportReport::anyShared() const {
    return std::any_of(shared.begin(), shared.end(),
                       [](const SharedName& s) { return s.ordinals.size() > 1; });
}

QString ExportReport::message() const {
    if (complete()) {
        return QStringLiteral("%1 %2 exported to %3")
            .arg(written)
            .arg(written == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"), folder);
    }
    int skipped = 0;
    QString sharing;
    for (const SharedName& s : shared) {
        if (s.ordinals.size() > 1) {
            // The first entry took the name and is counted elsewhere, so only the others are
            // skipped.
            skipped += int(s.ordinals.size()) - 1;
            sharing += QStringLiteral("; entries %1 share the name %2")
                           .arg(ordinalList(s.ordinals), s.name);
        }
    }
    // Each picture must be counted in one group only. With 3 written, 1 unwritten and one name
    // shared by entries 12, 30 and 41, skipped is 2 and the text says "3 of 6".
    const int attempted = written + int(unwritten.size()) + int(undecoded.size()) + skipped;
    QString text =
        QStringLiteral("%1 of %2 pictures exported to %3").arg(written).arg(attempted).arg(folder);
    text += sharing;
    if (!unwritten.isEmpty()) {
        text += QStringLiteral("\n\nCould not write:\n") + unwritten.join(QLatin1Char('\n'));
    }
    if (!undecoded.isEmpty()) {
        text += QStringLiteral("\n\nCould not decode:\n") + undecoded.join(QLatin1Char('\n'));
    }
    return text;
}
