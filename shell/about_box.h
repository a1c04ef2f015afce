// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the application's title and icon, and one OK button.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// TAbout (the dialog's objectName): Image1 = icon_, Label1 = title_, Button1 = okButton_. Each
// widget has that name as objectName.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* icon_;
    QLabel* title_;
    QLabel* licence_;
    QPushButton* okButton_;  // both the default and the cancel button
};
