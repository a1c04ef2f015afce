// SPDX-License-Identifier: GPL-3.0-or-later
// The library-kind chooser: a small modal dialog that asks which kind of library a new or
// opened project is. It exists once for the whole run, so it opens with the last choice.
#pragma once

#include <QDialog>
#include <QList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// TCHOOSE (the dialog's objectName): RadioGroup1 = kindBox_ (its radio buttons kindButtons_, in
// the chooser's order), Button1 = okButton_, Button2 = cancelButton_. Each widget has that name
// as objectName.
class KindChooser : public QDialog {
    Q_OBJECT
  public:
    explicit KindChooser(QWidget* parent = nullptr);

    // Sets the caption, runs the dialog modally and returns the chosen item 1 to 4 (HULL, MAP,
    // SHIP, BATTLE/MISSION) after OK, or 0 after Cancel or closing.
    int chooseKind(const QString& caption);

    // The selected item, 1 to 4.
    int itemIndex() const;
    void setItemIndex(int item);

  private:
    QGroupBox* kindBox_;
    QList<QRadioButton*> kindButtons_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QButtonGroup* items_;
};
