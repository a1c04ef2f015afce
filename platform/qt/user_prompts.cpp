// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/user_prompts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

#include "platform/qt/shown_paths.h"

namespace platform {
namespace {

// Room that a title bar takes beside its text: the window menu and the buttons to minimise,
// maximise and close, as window managers draw them at scale 1.
constexpr int kTitleBarButtons = 160;
// Room beside a column's text in the file dialog's detail view.
constexpr int kColumnMargin = 16;

// A message box at least as wide as its title needs, so that the title bar shows it whole
// (a short text would make the box narrower than "Export").
void fitTitle(QMessageBox& box) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int least =
        QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) * 3 / 2 + kTitleBarButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// When the file dialog is shown, its detail view's columns (Size, Type, Date Modified) get at
// least the width of their headers, of a size such as "999.9 KiB" and of a date, and later of
// what the folder's files show in them; the dialog widens until all of them fit beside the
// folder list, as far as the screen allows.
class ColumnWidener final : public QObject {
  public:
    explicit ColumnWidener(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            widen();
            watchFolders();
        }
        return false;
    }

  private:
    void widen() {
        auto* view = dialog_->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view) {
            return;  // a native dialog: the platform sizes it
        }
        // The widths the dialog's layout gives at its present size.
        if (QLayout* layout = dialog_->layout()) {
            layout->activate();
        }
        QHeaderView* header = view->header();
        const QString sampleDate =
            QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        const int dateWidth = view->fontMetrics().horizontalAdvance(sampleDate) + kColumnMargin;
        const QString sampleSize = QLocale().formattedDataSize(1023948);  // "999.9 KiB"
        const int sizeWidth = view->fontMetrics().horizontalAdvance(sampleSize) + kColumnMargin;
        const int last = header->count() - 1;
        int wanted = 0;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i)) {
                continue;
            }
            // What the listed files show (nothing before the folder is read).
            int width = std::max({header->sectionSize(i), header->sectionSizeHint(i),
                                  static_cast<QAbstractItemView*>(view)->sizeHintForColumn(i)});
            if (i == 1) {
                width = std::max(width, sizeWidth);  // the second column holds the sizes
            } else if (i == last) {
                width = std::max(width, dateWidth);  // the last column holds the dates
            }
            if (i > 0) {
                header->resizeSection(i, width);
            }
            wanted += width;
        }
        // Room for the vertical scroll bar that a long folder brings.
        wanted += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        const int missing = wanted - view->viewport()->width();
        if (missing <= 0) {
            return;
        }
        int width = dialog_->width() + missing;
        if (const QScreen* screen = dialog_->screen()) {
            width = std::min(width, screen->availableGeometry().width());
        }
        dialog_->resize(std::max(width, dialog_->width()), dialog_->height());
    }

    // Each folder, once read, widens the columns to what its files show.
    void watchFolders() {
        auto* view = dialog_->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
        if (model && !watching_) {
            watching_ = true;
            connect(
                model, &QFileSystemModel::directoryLoaded, this, [this] { widen(); },
                Qt::QueuedConnection);
        }
    }

    QFileDialog* dialog_;
    bool watching_ = false;
};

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
    new ColumnWidener(dialog);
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
        fitTitle(box);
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
        fitTitle(box);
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
        fitTitle(box);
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
        // case) shows them once: "Bitmaps (*.bmp)", "HULLs  (hull*.dat)". One that ends in
        // another form of them ("BATTLE/MISSION (battl/mis*.dat)") takes the patterns in its
        // place: the dialog filters by the last parentheses, and each pattern shows once.
        const QString ownPatterns = QLatin1Char('(') + patterns + QLatin1Char(')');
        if (description.endsWith(ownPatterns, Qt::CaseInsensitive)) {
            filters << description;
        } else if (const qsizetype open = description.lastIndexOf(QLatin1Char('('));
                   open >= 0 && description.endsWith(QLatin1Char(')'))) {
            filters << description.left(open) + ownPatterns;
        } else {
            filters << description + QLatin1Char(' ') + ownPatterns;
        }
    }
    return filters;
}

void beepAndTell(QWidget* parent, const QString& text, const QString& caption) {
    prompts().beep();
    prompts().message(parent, shownPaths(text), caption);
}

}  // namespace platform
