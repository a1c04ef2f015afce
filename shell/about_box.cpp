// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_box.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/version.h"

// Builds a fixed-size dialog from child widgets at set positions and centres it on its screen at
// each show event. The application name and window icon are read once, here, so both must be set
// before the dialog is constructed.
AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(QStringLiteral("About ") + title);
    setObjectName(QStringLiteral("TAbout"));
    setFixedSize(346, 161);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("Image1"));
    icon_->setGeometry(8, 8, 32, 32);
    icon_->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    title_ = new QLabel(title + QStringLiteral("\nEditor of the image libraries of X-Wing "
                                               "Alliance 2.02"),
                        this);
    title_->setObjectName(QStringLiteral("Label1"));
    title_->setGeometry(56, 8, 282, 48);

    // The one line of the release's own: its licence.
    licence_ = new QLabel(QString::fromLatin1(platform::kLicenceLine), this);
    licence_->setObjectName(QStringLiteral("LicenceLabel"));
    licence_->setWordWrap(true);
    licence_->setGeometry(56, 64, 282, 48);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("Button1"));
    // Centred in the 346-pixel width: (346 - 75) / 2 is 135.5.
    okButton_->setGeometry(135, 128, 75, 25);
    QFont bold = okButton_->font();
    bold.setBold(true);
    okButton_->setFont(bold);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showEvent(QShowEvent* event) {
    if (const QScreen* screen = this->screen()) {
        // rect() starts at 0,0, so its centre, (172, 80), is the offset from the top-left corner
        // to the middle. Moving before the base call matters: QDialog places only a dialog that
        // has not been moved explicitly.
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
