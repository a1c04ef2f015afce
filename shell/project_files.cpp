// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/project_files.h"

#include <QFileInfo>

#include "game_tools/resdata_editor.h"
#include "library/container/container.h"
#include "platform/qt/library_path.h"
#include "platform/windows_path.h"

namespace shell {

// The parentheses make the whole name count: a search for "A.DAT" looks for "(A.DAT)" and so
// passes over a caption with "(BA.DAT)".
bool alreadyOpen(const QStringList& captions, const QString& fileName) {
    const QString wanted = QLatin1Char('(') + fileName + QLatin1Char(')');
    for (const QString& caption : captions) {
        if (caption.contains(wanted, Qt::CaseSensitive)) {
            return true;
        }
    }
    return false;
}

QString alreadyOpenedMessage(const QString& fileName) {
    return QStringLiteral("Already opened (") + fileName + QLatin1Char(')');
}

QString unexpectedFormatMessage(const QString& fileName) {
    return QStringLiteral("Unexpected file format : ") + fileName;
}

morvex::Result<QString> createLibraryFile(morvex::LibraryKind kind, const QString& chosenPath) {
    const std::string chosen = platform::toLibraryPath(chosenPath);
    const QString upperName = platform::fromLibraryPath(platform::file_name_part(chosen)).toUpper();
    // On a case-sensitive file system only the name is upper-cased, so the file lands in the
    // chosen folder; native_path finds a file already there under that name in another case.
    const std::string created =
        platform::native_path(platform::folder_part(chosen) + platform::toLibraryPath(upperName));
    const morvex::Status status = morvex::create_empty_library(kind, created);
    if (!status) {
        // A failure without text of its own still gets a message, one that names the path.
        const std::string message =
            status.error().empty() ? "Cannot create the library " + created : status.error();
        return morvex::Result<QString>::failure(message);
    }
    const QString createdPath = platform::fromLibraryPath(created);
    // Must run after the creation, since canonicalFilePath is empty for a file that does not
    // exist. If "new.dat" was chosen and "NEW.DAT" created, a case-sensitive system finds no
    // "new.dat" and the created path is returned. The test for empty keeps two unresolved paths
    // from passing as equal.
    const QString chosenFile = QFileInfo(chosenPath).canonicalFilePath();
    if (!chosenFile.isEmpty() && chosenFile == QFileInfo(createdPath).canonicalFilePath()) {
        return chosenPath;
    }
    return createdPath;
}

bool isLibraryOfKind(morvex::LibraryKind kind, const QString& path) {
    return morvex::identify_kind(kind, platform::toLibraryPath(path));
}

// The search ignores case, so it also finds lines this function wrote: "foo.dat" inserts
// "Resdata\FOO.DAT", and a second call finds that line and returns false.
bool addResdataLine(ResdataEditor& editor, const QString& fileName) {
    if (editor.findLine(QStringLiteral("resdata\\") + fileName, Qt::CaseInsensitive) >= 0) {
        return false;
    }
    editor.insertLine(0, QStringLiteral("Resdata\\") + fileName.toUpper());
    return true;
}

}  // namespace shell
