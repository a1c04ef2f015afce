// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/shown_paths.h"

#include <QDir>
#include <QFileInfo>

#include "platform/qt/library_path.h"
#include "platform/windows_path.h"

namespace platform {

// Replaces Wine drive links in a text by the folders they lead to. The form without a prefix looks
// it up, trims its trailing slashes and calls the other, which reads the links from disk only if
// the text mentions their folder.
QString shownPaths(const QString& text) {
    QString prefix = fromLibraryPath(wine_prefix_folder());
    // A prefix that is just "/" is kept.
    while (prefix.size() > 1 && prefix.endsWith(QLatin1Char('/'))) {
        prefix.chop(1);
    }
    return shownPaths(text, prefix);
}

QString shownPaths(const QString& text, const QString& prefix) {
    const QString devices = prefix + QStringLiteral("/dosdevices/");
    if (!text.contains(devices)) {
        return text;
    }
    QString shown = text;
    const QFileInfoList links = QDir(devices).entryInfoList(QDir::Dirs | QDir::System |
                                                            QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& link : links) {
        if (!link.isSymLink() || !link.fileName().endsWith(QLatin1Char(':'))) {
            continue;
        }
        QString target = link.canonicalFilePath();
        // A link whose target does not exist has no canonical path; its text stays as it is.
        if (target.isEmpty()) {
            continue;
        }
        const QString mapped = devices + link.fileName();
        // The longer form goes first: replacing "z:" alone would turn "z:/home" into "//home".
        if (target == QStringLiteral("/")) {
            // "<devices>z:/home" is "/home"; "<devices>z:" alone is "/".
            shown.replace(mapped + QLatin1Char('/'), target);
            target = QStringLiteral("/");
        }
        shown.replace(mapped, target);
    }
    return shown;
}

}  // namespace platform
