#include "shell/kind_chooser.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "shell/kind_choices.h"

namespace {

QPushButton* dialogButton(QWidget* parent, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 128, 81, 25);
    return button;
}

}  // namespace

TCHOOSE::TCHOOSE(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setFixedSize(265, 162);
    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    setFont(bold);

    RadioGroup1 = new QGroupBox(QStringLiteral("Type"), this);
    RadioGroup1->setGeometry(8, 8, 249, 113);
    items_ = new QButtonGroup(this);
    int top = 20;
    for (const shell::KindChoice& choice : shell::kKindChoices) {
        auto* radio = new QRadioButton(QString::fromLatin1(choice.chooserText), RadioGroup1);
        radio->setGeometry(10, top, 230, 20);
        top += 22;
        items_->addButton(radio, choice.item);
        RadioGroup1Items.append(radio);
    }
    RadioGroup1Items.constFirst()->setChecked(true);

    Button1 = dialogButton(this, QStringLiteral("OK"), 8);
    Button1->setDefault(true);
    Button2 = dialogButton(this, QStringLiteral("Cancel"), 176);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int TCHOOSE::chooseKind(const QString& caption) {
    setWindowTitle(caption);
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    items_->checkedButton()->setFocus();
    return exec() == QDialog::Accepted ? itemIndex() : 0;
}

int TCHOOSE::itemIndex() const {
    return items_->checkedId();
}

void TCHOOSE::setItemIndex(int item) {
    if (QAbstractButton* radio = items_->button(item)) {
        radio->setChecked(true);
    }
}
