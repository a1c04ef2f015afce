#include "shell/about_box.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TAbout::TAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(QStringLiteral("About ") + title);
    setFixedSize(346, 161);

    Image1 = new QLabel(this);
    Image1->setGeometry(8, 8, 32, 32);
    Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    Label1 = new QLabel(title + QStringLiteral("\nEditor of the image libraries of X-Wing "
                                               "Alliance 2.02"),
                        this);
    Label1->setGeometry(56, 8, 282, 48);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(135, 128, 75, 25);
    QFont bold = Button1->font();
    bold.setBold(true);
    Button1->setFont(bold);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TAbout::showEvent(QShowEvent* event) {
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
