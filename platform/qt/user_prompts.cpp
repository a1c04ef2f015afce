#include "platform/qt/user_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace platform {
namespace {

QFileDialog* makeDialog(QWidget* parent, const FileDialogRequest& request) {
    auto* dialog = new QFileDialog(parent, request.title, request.initialFolder);
    const QStringList filters = qtFilters(request.filter);
    dialog->setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        dialog->selectNameFilter(filters.at(request.filterIndex - 1));
    }
    if (!request.fileName.isEmpty()) {
        dialog->selectFile(request.fileName);
    }
    dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

std::optional<QString> runDialog(QFileDialog* dialog) {
    std::optional<QString> chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        chosen = dialog->selectedFiles().constFirst();
    }
    delete dialog;
    return chosen;
}

class RealPrompts final : public UserPrompts {
  public:
    void beep() override { QApplication::beep(); }

    void message(QWidget* parent, const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    }

    std::optional<QString> openFile(QWidget* parent, const FileDialogRequest& request) override {
        QFileDialog* dialog = makeDialog(parent, request);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        return runDialog(dialog);
    }

    std::optional<QString> saveFile(QWidget* parent, const FileDialogRequest& request) override {
        QFileDialog* dialog = makeDialog(parent, request);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        return runDialog(dialog);
    }

    Answer askYesNoCancel(QWidget* parent, const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            default:
                return Answer::Cancel;
        }
    }
};

UserPrompts* installed = nullptr;

}  // namespace

UserPrompts& prompts() {
    static RealPrompts real;
    return installed ? *installed : real;
}

void setPrompts(UserPrompts* prompts) {
    installed = prompts;
}

QStringList qtFilters(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

void beepAndTell(QWidget* parent, const QString& text, const QString& caption) {
    prompts().beep();
    prompts().message(parent, text, caption);
}

}  // namespace platform
