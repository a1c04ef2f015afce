// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/unpack_action.h"

#include <QAction>
#include <QStringList>
#include <QWidget>

#include "library/folder/folder_unpack.h"
#include "library/io/file_io.h"
#include "platform/qt/user_prompts.h"

namespace library_windows {

// Adds a menu entry that writes a library out as a folder, and words the result. When the entry is
// triggered, the save dialog gives the folder, unpack_library does the work, and a message box
// tells either the error or the text of unpackMessage. Both callbacks are called at that moment
// and not when the action is made, so they can follow a library opened later. A cancelled dialog
// ends the run without a message.
QString unpackMessage(int pictures, int kept, const QStringList& notReproduced,
                      const QString& folder) {
    QString text = QStringLiteral("%1 pictures unpacked to %2.").arg(pictures).arg(folder);
    if (kept > 0) {
        text += QStringLiteral("\n%1 entries keep their bytes in .kept.").arg(kept);
    }
    if (!notReproduced.isEmpty()) {
        text += QStringLiteral("\n\nPacking the folder will not give the same bytes back:\n") +
                notReproduced.join(QLatin1Char('\n'));
    }
    return text;
}

QAction* addUnpackAction(QWidget* window, std::function<std::string()> libraryFile,
                         std::function<QString()> startFolder) {
    auto* action = new QAction(QStringLiteral("Unpack to folder..."), window);
    action->setObjectName(QStringLiteral("UnpackFolder"));
    action->setToolTip(QStringLiteral(
        "Write the library as a folder of PNG files with its manifest library.toml"));
    window->addAction(action);
    // Under this policy Qt builds the context menu from the window's own actions, so addAction is
    // enough to make the entry appear.
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The window is the context object of the connection, so Qt drops the connection when the
    // window is destroyed and the captured pointer is not used after that.
    QObject::connect(
        action, &QAction::triggered, window,
        [window, libraryFile = std::move(libraryFile), startFolder = std::move(startFolder)] {
            platform::FileDialogRequest request;
            request.title = QStringLiteral("Unpack to folder");
            request.filter = QStringLiteral("Library manifest (library.toml)|*.toml");
            request.initialFolder = startFolder();
            request.fileName = QStringLiteral("library.toml");
            request.defaultSuffix = QStringLiteral("toml");
            const std::optional<QString> chosen = platform::prompts().saveFile(window, request);
            if (!chosen) {
                return;
            }
            // Only the folder of the chosen path counts: choosing ships/other.toml unpacks to
            // ships, and the name other.toml is not used.
            const std::filesystem::path folder =
                morvex::file_system_path(chosen->toStdString()).parent_path();
            const auto outcome = morvex::unpack_library(libraryFile(), folder);
            if (!outcome) {
                platform::beepAndTell(window, QString::fromStdString(outcome.error()),
                                      QStringLiteral("Error"));
                return;
            }
            QStringList notReproduced;
            for (const std::string& place : outcome->not_reproduced) {
                notReproduced << QString::fromStdString(place);
            }
            platform::beepAndTell(window,
                                  unpackMessage(outcome->pictures, outcome->kept, notReproduced,
                                                QString::fromStdString(morvex::path_text(folder))),
                                  QStringLiteral("Unpack"));
        });
    return action;
}

}  // namespace library_windows
