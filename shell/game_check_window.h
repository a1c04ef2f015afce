// SPDX-License-Identifier: GPL-3.0-or-later
// "Check game folder": the game folder read as the game reads it, the report in a read-only
// text window: the lines morvex-cli check prints, errors first, then warnings, then notes, long
// lines wrapped, and the count of each kind in the title and on the last line.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

// Memo1 = report_ (its objectName).
class GameCheckWindow : public QDialog {
    Q_OBJECT
  public:
    explicit GameCheckWindow(QWidget* parent = nullptr);

    // Checks the folder (native, ending in the separator) and shows the report.
    void showReportOf(const QString& gameFolder);
    QString reportText() const;

  private:
    QPlainTextEdit* report_ = nullptr;
};
