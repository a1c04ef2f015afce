// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/import_flow.h"

#include <string>
#include <utility>

#include "platform/qt/user_prompts.h"
#include "platform/qt/work_progress.h"
#include "platform/windows_path.h"

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

ImportFlow::ImportFlow(morvex::LibraryKind kind, QWidget* window, ShowReason showReason)
    : kind_(kind), window_(window), showReason_(std::move(showReason)) {}

QStringList ImportFlow::choose() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Open BMP");
    request.filter = QStringLiteral("Pictures (*.png *.bmp)|*.png;*.bmp");
    request.defaultSuffix = QStringLiteral("bmp");
    request.initialFolder = fromStd(platform::folder_part(lastFile_.toStdString()));
    request.fileName = fromStd(platform::file_name_part(lastFile_.toStdString()));
    const std::optional<QStringList> chosen = platform::prompts().openFiles(window_, request);
    // Cancelling leaves lastFile_ as it was, so the next dialog starts from the same file.
    if (!chosen || chosen->isEmpty()) {
        return {};
    }
    lastFile_ = chosen->constFirst();
    return *chosen;
}

std::optional<morvex::ImportedBitmap> ImportFlow::readOne(const QString& path) const {
    morvex::ImportedBitmap file = morvex::read_import(kind_, path.toStdString());
    if (file.state == morvex::ImportState::NotABitmap) {
        // Not a picture at all: no message box, a word in the status bar.
        showReason_(unreadableText(path, file));
        return std::nullopt;
    }
    // Testing picture as well means that a caller given a result can rely on it holding one.
    if (file.state == morvex::ImportState::Refused || !file.picture) {
        platform::beepAndTell(window_, sizeRefusalText(path, file), QStringLiteral("Format error"));
        return std::nullopt;
    }
    return file;
}

std::optional<ImportFlow::Chosen> ImportFlow::readSeveral(const QStringList& paths) const {
    Chosen chosen;
    QStringList notPictures;
    QStringList refused;
    // Reading many pictures may take a while; Cancel adds none of them.
    WorkProgress progress(window_, QStringLiteral("Reading pictures..."));
    for (const QString& path : paths) {
        // Each file read so far went into exactly one of the three lists, so their sizes add up to
        // the files done: 2 taken and 1 refused make step 3.
        if (!progress.step(int(chosen.names.size() + notPictures.size() + refused.size()),
                           int(paths.size()))) {
            // Returning here drops the pictures already read, and the files found unusable so far
            // are not reported either.
            showReason_(QStringLiteral("Import cancelled: no picture was added"));
            return std::nullopt;
        }
        morvex::ImportedBitmap file = morvex::read_import(kind_, path.toStdString());
        if (file.state == morvex::ImportState::NotABitmap) {
            notPictures << unreadableText(path, file);
        } else if (file.state == morvex::ImportState::Refused || !file.picture) {
            refused << sizeRefusalText(path, file);
        } else {
            // The number 0 only holds the place until confirm() sets it. Pictures and names grow
            // together, so one index serves both.
            chosen.pictures.push_back({std::move(*file.picture), file.index0_background, 0});
            chosen.names << fromStd(platform::file_name_part(path.toStdString()));
        }
    }
    // Reported after the loop, so that many bad files give one status text and one message box
    // instead of one each.
    if (!notPictures.isEmpty()) {
        showReason_(notPictures.join(QStringLiteral("; ")));
    }
    if (!refused.isEmpty()) {
        platform::beepAndTell(window_, refused.join(QLatin1Char('\n')),
                              QStringLiteral("Format error"));
    }
    // May hold no pictures at all when no file was usable; that is not the same as the empty
    // result of a cancel.
    return chosen;
}

bool ImportFlow::confirm(Chosen& chosen, const std::vector<std::optional<int>>& numbers,
                         const QString& libraryName) const {
    QStringList lines;
    QStringList unnumbered;
    for (std::size_t i = 0; i < chosen.pictures.size(); ++i) {
        const QString& name = chosen.names[qsizetype(i)];
        // A list of numbers shorter than the pictures counts as having no number for the rest.
        if (i >= numbers.size() || !numbers[i]) {
            unnumbered << name;
            continue;
        }
        // Written into chosen before the question is asked, so the numbers stay set even when the
        // answer is No.
        chosen.pictures[i].number = *numbers[i];
        lines << name + QStringLiteral(" -> ") + QString::number(*numbers[i]);
    }
    // One picture without a number stops the whole import; the message names all such pictures at
    // once.
    if (!unnumbered.isEmpty()) {
        platform::beepAndTell(
            window_, QStringLiteral("No free number for:\n") + unnumbered.join(QLatin1Char('\n')),
            QStringLiteral("Error"));
        return false;
    }
    // The library name and the lines go in through a single arg() call, so a "%1" or "%3" inside a
    // file name is not taken for a placeholder.
    const QString question = QStringLiteral("Add %1 pictures to %2?\n\n%3")
                                 .arg(chosen.pictures.size())
                                 .arg(libraryName, lines.join(QLatin1Char('\n')));
    return platform::prompts().askYesNo(window_, question, QStringLiteral("Import"));
}

// "notes.txt is neither a PNG nor a BMP picture", or what the reader found wrong in the file.
QString ImportFlow::unreadableText(const QString& path, const morvex::ImportedBitmap& file) const {
    const std::string name = platform::file_name_part(path.toStdString());
    // The general text is used when the file is no picture or the reader gave no reason; otherwise
    // the reader's own error is shown.
    if (file.not_a_picture || file.error.empty()) {
        return fromStd(morvex::not_a_picture_text(name));
    }
    return fromStd(file.error);
}

// "craft.png is 40 x 40; a HULL picture is 32 x 32".
QString ImportFlow::sizeRefusalText(const QString& path, const morvex::ImportedBitmap& file) const {
    // The width and height are those found in the file, so the user sees the actual size beside
    // the expected one.
    return fromStd(morvex::import_size_refusal(kind_, platform::file_name_part(path.toStdString()),
                                               file.width, file.height));
}
