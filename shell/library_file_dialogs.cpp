#include "shell/library_file_dialogs.h"

#include "platform/qt/library_path.h"
#include "platform/windows_path.h"
#include "shell/kind_choices.h"

namespace shell {

platform::FileDialogRequest libraryFileRequest(const QString& title, const QString& gameFolder,
                                               int item) {
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = QString::fromLatin1(kLibraryFilter);
    if (const auto choice = kindChoice(item)) {
        request.filterIndex = choice->filterIndex;
    }
    const QString resdata = gameFolder + QStringLiteral("resdata");
    request.initialFolder =
        platform::fromLibraryPath(platform::native_path(platform::toLibraryPath(resdata)));
    request.defaultSuffix = QStringLiteral("dat");
    return request;
}

}  // namespace shell
