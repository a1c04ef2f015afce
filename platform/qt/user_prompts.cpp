#include "platform/qt/user_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/qt/shown_paths.h"

namespace platform {
namespace {

QFileDialog* makeDialog(QWidget* parent, const FileDialogRequest& request) {
    auto* dialog = new QFileDialog(parent, request.title, shownPaths(request.initialFolder));
    const QStringList filters = qtFilters(request.filter);
    dialog->setNameFilters(filters);
    // Selected by position among the filters as the dialog holds them: the dialog tidies the
    // texts (repeated blanks become one), so the texts given would match nothing.
    const QStringList held = dialog->nameFilters();
    if (request.filterIndex >= 1 && request.filterIndex <= held.size()) {
        dialog->selectNameFilter(held.at(request.filterIndex - 1));
    }
    if (!request.fileName.isEmpty()) {
        dialog->selectFile(request.fileName);
    }
    dialog->setDefaultSuffix(request.defaultSuffix);
    // Names match their patterns without regard to case, as on Windows.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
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

    std::optional<QStringList> openFiles(QWidget* parent,
                                         const FileDialogRequest& request) override {
        QFileDialog* dialog = makeDialog(parent, request);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        std::optional<QStringList> chosen;
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            chosen = dialog->selectedFiles();
        }
        delete dialog;
        return chosen;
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

    Answer askSaveDiscardCancel(QWidget* parent, const QString& text,
                                const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
            case QMessageBox::Save:
                return Answer::Yes;
            case QMessageBox::Discard:
                return Answer::No;
            default:
                return Answer::Cancel;
        }
    }

    bool askYesNo(QWidget* parent, const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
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
        const QString& description = parts.at(i);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends in its patterns (names match without regard to
        // case) shows them once: "Bitmaps (*.bmp)", "HULLs  (hull*.dat)".
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'),
                                 Qt::CaseInsensitive)) {
            filters << description;
        } else {
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
        }
    }
    return filters;
}

void beepAndTell(QWidget* parent, const QString& text, const QString& caption) {
    prompts().beep();
    prompts().message(parent, shownPaths(text), caption);
}

}  // namespace platform
