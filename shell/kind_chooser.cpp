// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/kind_chooser.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "shell/kind_choices.h"

namespace {

// Builds the dialog once with a radio button for each entry of kKindChoices and runs it again for
// each question. The button ids in items_ are the entries' item numbers, so checkedId() is the
// result and needs no translation. The selection lives in the radio buttons themselves: a radio
// clicked before Cancel stays selected for the next call, although that call returns 0.
QPushButton* dialogButton(QWidget* parent, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 128, 81, 25);
    return button;
}

}  // namespace

KindChooser::KindChooser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TCHOOSE"));
    setFixedSize(265, 162);
    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    setFont(bold);

    kindBox_ = new QGroupBox(QStringLiteral("Type"), this);
    kindBox_->setObjectName(QStringLiteral("RadioGroup1"));
    kindBox_->setGeometry(8, 8, 249, 113);
    items_ = new QButtonGroup(this);
    // The tops run 20, 42, 64, 86, so the fourth button ends at 106, inside the box's height of
    // 113.
    int top = 20;
    for (const shell::KindChoice& choice : shell::kKindChoices) {
        auto* radio = new QRadioButton(QString::fromLatin1(choice.chooserText), kindBox_);
        radio->setGeometry(10, top, 230, 20);
        top += 22;
        items_->addButton(radio, choice.item);
        kindButtons_.append(radio);
    }
    // The group is exclusive, so from here on one button is checked; chooseKind() relies on it
    // when it uses checkedButton() without a null test.
    kindButtons_.constFirst()->setChecked(true);

    okButton_ = dialogButton(this, QStringLiteral("OK"), 8);
    okButton_->setObjectName(QStringLiteral("Button1"));
    okButton_->setDefault(true);
    cancelButton_ = dialogButton(this, QStringLiteral("Cancel"), 176);
    cancelButton_->setObjectName(QStringLiteral("Button2"));
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

int KindChooser::chooseKind(const QString& caption) {
    setWindowTitle(caption);
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    items_->checkedButton()->setFocus();
    return exec() == QDialog::Accepted ? itemIndex() : 0;
}

int KindChooser::itemIndex() const {
    return items_->checkedId();
}

void KindChooser::setItemIndex(int item) {
    // A number that is no button's id leaves the selection as it was.
    if (QAbstractButton* radio = items_->button(item)) {
        radio->setChecked(true);
    }
}
