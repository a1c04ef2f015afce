#include "rectangles/open_dialogs.h"

#include "platform/windows_path.h"
#include "rectangles/game_folder.h"

namespace sigilmark {
namespace {

QString nativeFolder(std::string_view windowsFolder) {
    if (windowsFolder.empty()) {
        return QString();
    }
    return QString::fromStdString(platform::native_path(windowsFolder));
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
