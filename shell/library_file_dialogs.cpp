// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/library_file_dialogs.h"

#include <string_view>

#include "library/kinds/library_kinds.h"
#include "platform/qt/library_path.h"
#include "platform/windows_path.h"
#include "shell/kind_choices.h"

namespace shell {

namespace {

// Prepares the request from which a library file dialog is opened. The filter string starts with
// the entry for all libraries and goes on with the kinds table, and the filter index comes from
// the same table through kindChoice(), so both have to keep one order: item 1 has index 2, behind
// "All DAT".
QString fromView(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

QString libraryFilter() {
    QString filter = QStringLiteral("All DAT|*.dat");
    for (const morvex::KindDescription& d : morvex::kLibraryKinds) {
        filter += QLatin1Char('|') + fromView(d.filter_text) + QLatin1Char('|') +
                  fromView(d.filter_pattern);
    }
    return filter;
}

platform::FileDialogRequest libraryFileRequest(const QString& title, const QString& gameFolder,
                                               int item) {
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = libraryFilter();
    // An item outside 1 to 4 leaves the request's own default filter index in place.
    if (const auto choice = kindChoice(item)) {
        request.filterIndex = choice->filterIndex;
    }
    // No separator is added here, hence the rule that gameFolder ends in one.
    const QString resdata = gameFolder + QStringLiteral("resdata");
    request.initialFolder =
        platform::fromLibraryPath(platform::native_path(platform::toLibraryPath(resdata)));
    request.defaultSuffix = QStringLiteral("dat");
    return request;
}

}  // namespace shell
