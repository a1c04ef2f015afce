// The library-kind chooser: a small modal dialog that asks which kind of library a new or
// opened project is. It exists once for the whole run, so it opens with the last choice.
#pragma once

#include <QDialog>
#include <QList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TCHOOSE : public QDialog {
    Q_OBJECT
  public:
    explicit TCHOOSE(QWidget* parent = nullptr);

    // Sets the caption, runs the dialog modally and returns the chosen item 1 to 4 (HULL, MAP,
    // SHIP, BATTLE/MISSION) after OK, or 0 after Cancel or closing.
    int chooseKind(const QString& caption);

    // The selected item, 1 to 4.
    int itemIndex() const;
    void setItemIndex(int item);

    QGroupBox* RadioGroup1;
    QList<QRadioButton*> RadioGroup1Items;
    QPushButton* Button1;  // OK
    QPushButton* Button2;  // Cancel

  private:
    QButtonGroup* items_;
};
