// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_window.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Help.txt is plain ASCII with Windows line ends; Latin-1 reads any byte.
QString readHelp(const QString& path, bool* ok) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        // showFile puts this message in the text box in place of the help, so a failed read still
        // opens the window.
        return QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    }
    *ok = true;
    QString text = QString::fromLatin1(file.readAll());
    // Removes each CR, not just those before LF, which leaves LF as the only line end.
    text.remove(QLatin1Char('\r'));
    return text;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Memo1"));
    text_->setReadOnly(true);
    // Must follow setReadOnly, which sets these flags itself and would overwrite them.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The file's lines are short; a narrow window wraps them rather than hiding their ends.
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* findCaption = new QLabel(QStringLiteral("&Find:"), this);
    findEdit_ = new QLineEdit(this);
    findEdit_->setObjectName(QStringLiteral("FindEdit"));
    findEdit_->setPlaceholderText(QStringLiteral("Ctrl+F"));
    findEdit_->setClearButtonEnabled(true);
    // The buddy makes Alt+F, from the "&F" in the caption, move the focus to the find field.
    findCaption->setBuddy(findEdit_);
    findStatus_ = new QLabel(this);
    findStatus_->setObjectName(QStringLiteral("FindLabel"));

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findCaption);
    findRow->addWidget(findEdit_, 1);
    findRow->addWidget(findStatus_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addLayout(findRow);

    // The action belongs to the dialog and its shortcut to the whole window, so the key works
    // whether the text or the find field has the focus.
    const auto addKey = [this](const QKeySequence& key, auto slot) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addKey(QKeySequence::Find, [this] {
        findEdit_->setFocus(Qt::ShortcutFocusReason);
        findEdit_->selectAll();
    });
    addKey(QKeySequence(Qt::Key_F3), [this] { findNext(false); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findNext(true); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_Return), [this] { findNext(true); });
    // Plain Return searches only from the find field, unlike the shortcuts above.
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { findNext(false); });
    // Typing a new search text removes a "Not found" that was about the old one.
    connect(findEdit_, &QLineEdit::textEdited, findStatus_, &QLabel::clear);

    // Wide enough for Help.txt's lines (at most 84 characters) beside the scroll bar.
    const QFontMetrics metrics(text_->font());
    resize(metrics.horizontalAdvance(QString(88, QLatin1Char('x'))) + 60,
           metrics.lineSpacing() * 36);
}

// Reads the file anew at each call. The cursor goes to the start, so the next forward search
// begins at the top; the text in the find field is kept.
void HelpWindow::showFile(const QString& path) {
    bool ok = false;
    text_->setPlainText(readHelp(path, &ok));
    text_->moveCursor(QTextCursor::Start);
    findStatus_->clear();
    show();
    raise();
    activateWindow();
}

QString HelpWindow::text() const {
    return text_->toPlainText();
}

// Searches from the text box's cursor, ignoring case. A match becomes the selection, and the next
// call goes on from there, so repeated calls step through the matches.
bool HelpWindow::findNext(bool backward) {
    const QString sought = findEdit_->text();
    if (sought.isEmpty()) {
        findStatus_->clear();
        return false;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = text_->find(sought, flags);
    if (!found) {
        // Round again from the other end, once.
        const QTextCursor kept = text_->textCursor();
        // With the cursor after the last match, a forward search fails, jumps to the start and
        // finds the first one. A sole match that is already selected is found again this way.
        text_->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
        found = text_->find(sought, flags);
        if (!found) {
            // The jump has moved the cursor, so a search without any match puts back the reader's
            // place and selection.
            text_->setTextCursor(kept);
        }
    }
    findStatus_->setText(found ? QString() : QStringLiteral("Not found"));
    return found;
}
