// The About box: the application's title and icon, and one OK button.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TAbout(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QPushButton* Button1;  // OK: both the default and the cancel button

  protected:
    void showEvent(QShowEvent* event) override;
};
