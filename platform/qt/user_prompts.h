// SPDX-License-Identifier: GPL-3.0-or-later
// Beep, message boxes and file dialogs: the one seam between the windows and anything modal.
//
// Windows never call QMessageBox, QFileDialog or QApplication::beep directly; they call
// prompts(). The program installs the real implementation; tests install a scripted one that
// records what was shown and answers file dialogs from a queue, so nothing blocks.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

// A file dialog as the windows describe it. Filters are given in the Windows form
// "description|pattern|description|pattern", patterns separated by ';'.
struct FileDialogRequest {
    QString title;
    QString filter;
    int filterIndex = 1;    // 1-based, as in the Windows dialogs
    QString initialFolder;  // native path; empty for the platform's choice
    QString fileName;       // preset file name, may be empty
    QString defaultSuffix;  // without the dot, e.g. "dat"
};

// The answer to a question with the buttons Yes, No and Cancel; closing the box is Cancel.
enum class Answer { Yes, No, Cancel };

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;
    // The default system beep (MessageBeep 0).
    virtual void beep() = 0;
    // A modal message box with one OK button, wide enough to show its caption whole.
    virtual void message(QWidget* parent, const QString& text, const QString& caption) = 0;
    // An open dialog for an existing file; the chosen native path, or nothing when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // An open dialog for one or more existing files; the chosen native paths, or nothing when
    // cancelled.
    virtual std::optional<QStringList> openFiles(QWidget* parent,
                                                 const FileDialogRequest& request) = 0;
    // A save dialog that confirms replacing an existing file.
    virtual std::optional<QString> saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // A modal question with the buttons Yes, No and Cancel.
    virtual Answer askYesNoCancel(QWidget* parent, const QString& text, const QString& caption) = 0;
    // A modal question with the buttons Save (Yes), Discard (No) and Cancel; closing the box
    // is Cancel.
    virtual Answer askSaveDiscardCancel(QWidget* parent, const QString& text,
                                        const QString& caption) = 0;
    // A modal question with the buttons Yes and No; true for Yes (closing the box is No).
    virtual bool askYesNo(QWidget* parent, const QString& text, const QString& caption) = 0;
};

// The prompts in use; the real dialogs unless a test installed others.
UserPrompts& prompts();
// Installs other prompts (not owned); nullptr restores the real dialogs.
void setPrompts(UserPrompts* prompts);

// Turns "desc|pattern|desc|pattern" into Qt's filter list ("desc (pattern pattern)"), each
// pattern shown once: a description that ends in its own parentheses keeps them when they hold
// the patterns ("HULLs  (hull*.dat)"), else the patterns take their place.
QStringList qtFilters(const QString& windowsFilter);

// Beep, then the message box: the usual answer to a failure the user must know about.
void beepAndTell(QWidget* parent, const QString& text, const QString& caption);

}  // namespace platform
