// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/open_dialogs.h"

#include <QFileInfo>

#include "platform/qt/library_path.h"
#include "platform/windows_path.h"
#include "rectangles/game_folder.h"

namespace sigilmark {
namespace {

QString nativeFolder(std::string_view windowsFolder) {
    if (windowsFolder.empty()) {
        return QString();
    }
    const QString path = platform::fromLibraryPath(platform::native_path(windowsFolder));
    // Through a Wine prefix the path runs through the prefix's drive link (dosdevices/c:):
    // the dialog shows the folder that it leads to.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

}  // namespace

platform::FileDialogRequest sheetDialog(std::string_view gameFolder) {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Open licon");
    request.filter = QStringLiteral("licon.bmp|lic*.bmp");
    request.initialFolder = nativeFolder(sheet_dialog_folder(gameFolder));
    return request;
}

platform::FileDialogRequest shiplistDialog(std::string_view gameFolder) {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Open shiplist");
    request.filter = QStringLiteral("shiplist.txt|shiplist.txt");
    request.fileName = QStringLiteral("shiplist.txt");
    request.initialFolder = nativeFolder(gameFolder);
    return request;
}

}  // namespace sigilmark
