// SPDX-License-Identifier: GPL-3.0-or-later
// What "Import BMP" (Button3) of a library window asks and reads before anything is added: the
// open dialog for one picture file or several, which opens at the file it returned first last
// time; the chosen files read as the kind's Import takes them and sorted into the pictures
// taken, files that are no picture and pictures of another size; and, for several files, the
// confirmation that lists each picture with the number it is added under.
//
// A file that is no picture is named in the window's status bar; a picture of another size
// under "Format error". What the window then does with the pictures (its preview, "<- Add", the
// write of several) stays the window's.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "library/kinds/library_kinds.h"
#include "library/operations/picture_import.h"

class QWidget;

class ImportFlow {
  public:
    // Shows a reason in the window's status bar.
    using ShowReason = std::function<void(const QString&)>;

    // The pictures of several files that the kind takes, in the order chosen, and the name of
    // the file each came from.
    struct Chosen {
        std::vector<morvex::PictureToAdd> pictures;
        QStringList names;
    };

    // window: the parent of the dialogs and message boxes.
    ImportFlow(morvex::LibraryKind kind, QWidget* window, ShowReason showReason);

    // The files chosen in the "Open BMP" dialog, the one it returned first first; empty when the
    // dialog was cancelled.
    QStringList choose();
    // The file the dialog returned first last time; empty before the first choice.
    const QString& lastFile() const { return lastFile_; }

    // One file: what read_import() made of it when the kind takes it. Otherwise nothing, and
    // why is told.
    std::optional<morvex::ImportedBitmap> readOne(const QString& path) const;
    // Several files, read one after another under a progress with Cancel: the pictures taken.
    // The files that are no picture are named in one status reason, the refused ones in one
    // "Format error" message. Nothing when Cancel stopped the reading (the status bar says that
    // no picture was added).
    std::optional<Chosen> readSeveral(const QStringList& paths) const;

    // Gives each picture its number (numbers: one for each, as suggested) and asks whether to
    // add them, listing "a.bmp -> 4700" for each. False, asking nothing, when a picture has no
    // number ("No free number for:" under "Error"); false when the answer is No.
    bool confirm(Chosen& chosen, const std::vector<std::optional<int>>& numbers,
                 const QString& libraryName) const;

  private:
    // Why Import does not take the file at path that read_import() read as `file`.
    QString unreadableText(const QString& path, const morvex::ImportedBitmap& file) const;
    QString sizeRefusalText(const QString& path, const morvex::ImportedBitmap& file) const;

    morvex::LibraryKind kind_;
    QWidget* window_;
    ShowReason showReason_;
    QString lastFile_;  // what the dialog returned first last time
};
