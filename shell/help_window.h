// SPDX-License-Identifier: GPL-3.0-or-later
// Help.txt in a window of Morvex's own, for a desktop that has no program to open it with:
// the text read-only, and a Find field (Ctrl+F) that finds the next place (Return, F3) or the
// previous one (Shift+Return, Shift+F3), from the top again after the last.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// HelpWindow (the window's objectName): Memo1 = text_, FindEdit = findEdit_, FindLabel =
// findStatus_ ("Not found" when the text holds no such place). Each widget has that name as
// objectName.
class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Reads the file (native path) anew and shows it from the top, or why it cannot be read.
    void showFile(const QString& path);
    QString text() const;

    // Selects the next place of the Find field's text after the selection (the previous one
    // before it when backward), going round the text once; false when there is none.
    bool findNext(bool backward = false);

  private:
    QPlainTextEdit* text_;
    QLineEdit* findEdit_;
    QLabel* findStatus_;
};
