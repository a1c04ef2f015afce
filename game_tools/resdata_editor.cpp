// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_tools/resdata_editor.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <cstdint>
#include <span>

#include "check/resdata_check.h"
#include "library/io/atomic_file.h"
#include "platform/qt/library_path.h"
#include "platform/qt/sharp_pixmap.h"
#include "platform/qt/user_prompts.h"
#include "platform/windows_path.h"

namespace {

constexpr int kClientWidth = 408;
constexpr int kClientHeight = 317;
constexpr int kMemoTop = 40;
constexpr int kProblemHeight = 18;

QIcon reloadGlyph() {
    return QIcon(
        platform::drawnPixmap(QSize(16, 16), platform::screenPixelRatio(), [](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 110, 0), 2));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. The
            // arc starts at 60 degrees and spans 280, which leaves 80 degrees open at the right
            // beside the arrow head.
            painter.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
            QPainterPath head;
            head.moveTo(9, 1);
            head.lineTo(14, 4);
            head.lineTo(9, 7);
            head.closeSubpath();
            painter.fillPath(head, QColor(0, 110, 0));
        }));
}

QIcon saveGlyph() {
    return QIcon(
        platform::drawnPixmap(QSize(16, 16), platform::screenPixelRatio(), [](QPainter& painter) {
            painter.fillRect(QRect(1, 1, 14, 14), QColor(0, 0, 128));
            painter.fillRect(QRect(4, 2, 8, 5), Qt::white);
            painter.fillRect(QRect(4, 10, 8, 5), QColor(192, 192, 192));
        }));
}

// Fixedsys where there is one, else the system's fixed-pitch font; 9 pt, regular.
QFont fixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo describes the font really matched, not the one asked for, so this catches a system
    // font that is not fixed-pitch. The families are then tried in order.
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamilies({QStringLiteral("Fixedsys"), QStringLiteral("Courier New"),
                          QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    font.setPointSize(9);
    font.setBold(false);
    return font;
}

QToolButton* speedButton(QWidget* parent, const QString& caption, const QIcon& glyph, int left) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(glyph);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setGeometry(left, 8, 73, 25);
    return button;
}

// The editor's text exactly as held, lines joined by '\n' (toPlainText() would turn
// non-breaking spaces into plain ones).
QString editorText(const QPlainTextEdit* memo) {
    QString text = memo->document()->toRawText();
    // The raw text ends a block with U+2029 and marks a break inside a block with U+2028; both
    // count as line breaks here.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The text split at its line breaks, without the empty line after a final break.
QStringList splitLines(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    QStringList result = text.split(QLatin1Char('\n'));
    // Only one empty entry is dropped: "a\nb\n" gives a and b, while "a\n\n" gives a and one empty
    // line.
    if (result.constLast().isEmpty()) {
        result.removeLast();
    }
    return result;
}

}  // namespace

QString resdataTextFromFile(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    // The pairs must go first. If lone CRs were replaced before them, each CR LF would become two
    // line breaks and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QByteArray resdataFileFromText(const QString& text) {
    QString withCrLf = text;
    // The text must hold its breaks as '\n' alone, as resdataTextFromFile leaves them; a CR
    // already before the '\n' would come out doubled.
    withCrLf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return withCrLf.toLatin1();
}

ResdataEditor::ResdataEditor(const QString& gameFolder, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      filePath_(platform::fromLibraryPath(platform::native_path(
          platform::toLibraryPath(gameFolder + QStringLiteral("resdata.txt"))))) {
    setObjectName(QStringLiteral("TTOOL0"));
    setWindowTitle(QStringLiteral("resdata.txt"));
    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    setFont(bold);
    // Qt holds back the resize event of a hidden widget until it is shown, so placeControls does
    // not run here, before text_ and problemLabel_ exist.
    resize(kClientWidth, kClientHeight);

    reloadButton_ = speedButton(this, QStringLiteral("Reload"), reloadGlyph(), 8);
    reloadButton_->setObjectName(QStringLiteral("SpeedButton1"));
    saveButton_ = speedButton(this, QStringLiteral("Save"), saveGlyph(), 328);
    saveButton_->setObjectName(QStringLiteral("SpeedButton2"));
    saveButton_->setEnabled(false);
    reloadButton_->setToolTip(QStringLiteral("Reload resdata.txt from the game folder"));
    saveButton_->setToolTip(QStringLiteral("Save resdata.txt (Ctrl+S)"));
    // Ctrl+S saves while the editor is the active window, as its Save button would.
    auto* saveKey = new QAction(this);
    saveKey->setShortcut(QKeySequence::Save);
    saveKey->setShortcutContext(Qt::WindowShortcut);
    connect(saveKey, &QAction::triggered, this, [this] {
        if (saveButton_->isEnabled()) {
            saveButton_->click();
        }
    });
    addAction(saveKey);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Memo1"));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setFrameShape(QFrame::Box);
    text_->setFrameShadow(QFrame::Plain);
    text_->setFont(fixedPitchFont());
    // Stays disabled until a reload succeeds, so nothing can be typed when the file could not be
    // read.
    text_->setEnabled(false);
    problemLabel_ = new QLabel(this);
    problemLabel_->setObjectName(QStringLiteral("Label1"));
    problemLabel_->setStyleSheet(QStringLiteral("color: #a00000"));
    placeControls();

    connect(reloadButton_, &QToolButton::clicked, this, &ResdataEditor::reloadClicked);
    connect(saveButton_, &QToolButton::clicked, this, &ResdataEditor::saveClicked);
    connect(text_, &QPlainTextEdit::textChanged, this, &ResdataEditor::textEdited);
    // Comes last because loading uses both the text and the Save button, and the textChanged it
    // causes must already be connected to fill the problem label.
    reloadClicked();
}

void ResdataEditor::reloadClicked() {
    // A failed reload returns before it touches the text, so the old contents stay visible and
    // Save keeps its state, but typing is blocked until a reload succeeds.
    if (!reload()) {
        platform::prompts().beep();
        text_->setEnabled(false);
    }
}

void ResdataEditor::saveClicked() {
    saveChanges();
}

bool ResdataEditor::saveChanges() {
    // On failure Save stays enabled, so hasUnsavedChanges still answers true and the user can try
    // again.
    if (!save()) {
        platform::beepAndTell(this, QStringLiteral("Cannot write ") + filePath_,
                              QStringLiteral("Error"));
        return false;
    }
    return true;
}

bool ResdataEditor::hasUnsavedChanges() const {
    // The button's enabled state is the only record of unsaved changes. Disabling it for another
    // reason would make edits look saved.
    return saveButton_->isEnabled();
}

void ResdataEditor::textEdited() {
    // Runs for loaded text as well as for edits; the lock holds back only the marking as changed.
    showFirstProblem();
    if (!updateLock_) {
        saveButton_->setEnabled(true);
    }
}

bool ResdataEditor::reload() {
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error state must be asked. Otherwise
    // part of a file could be shown as the whole and later saved over it.
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    // setPlainText emits textChanged before it returns, so the lock around it keeps a load from
    // counting as an edit.
    updateLock_ = true;
    text_->setPlainText(resdataTextFromFile(bytes));
    updateLock_ = false;
    text_->setEnabled(true);
    saveButton_->setEnabled(false);
    return true;
}

// The file is replaced as a whole: the text goes to a new file beside it, which then takes
// the old one's place, so a failed write leaves the old file as it was.
bool ResdataEditor::save() {
    // Must come before the bytes are taken. The insertion fires textChanged and so enables Save,
    // which is disabled again only after a successful write.
    appendMissingLineBreak();
    const QByteArray bytes = resdataFileFromText(editorText(text_));
    // The span only points into bytes, which must therefore live until the write has returned.
    const std::span<const std::uint8_t> contents(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    // A resdata.txt the user made read-only stays as it is.
    if (!morvex::replace_file_atomically(platform::toLibraryPath(filePath_), contents,
                                         morvex::ReadOnlyTarget::Refuse)) {
        return false;
    }
    saveButton_->setEnabled(false);
    return true;
}

void ResdataEditor::appendMissingLineBreak() {
    const QString text = editorText(text_);
    // Empty text stays empty, so it is saved as an empty file and not as one blank line.
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n'))) {
        return;
    }
    // Inserting through a cursor keeps the undo history, which setPlainText would clear.
    QTextCursor cursor(text_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
}

int ResdataEditor::lineCount() const {
    // Each call copies and splits the whole text, as line() and findLine() do too; a loop over
    // many lines should take lines() once.
    return static_cast<int>(lines().size());
}

QString ResdataEditor::line(int i) const {
    const QStringList all = lines();
    // An index out of range gives an empty string, which a caller cannot tell from a blank line
    // without checking lineCount().
    return i >= 0 && i < all.size() ? all.at(i) : QString();
}

QStringList ResdataEditor::lines() const {
    return splitLines(editorText(text_));
}

int ResdataEditor::findLine(const QString& text, Qt::CaseSensitivity cs) const {
    const QStringList all = lines();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).compare(text, cs) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ResdataEditor::insertLine(int position, const QString& text) {
    QTextCursor cursor(text_->document());
    // The line count leaves out the empty block after a final break. For "a\n" it is 1, so
    // position 1 goes to the append below. A negative position inserts before the first line.
    if (position < lineCount()) {
        cursor.setPosition(text_->document()->findBlockByNumber(qMax(position, 0)).position());
        cursor.insertText(text + QLatin1Char('\n'));
        return;
    }
    cursor.movePosition(QTextCursor::End);
    const QString current = editorText(text_);
    // The append keeps the text's way of ending: adding b to "a\n" gives "a\nb\n", and adding it
    // to "a" gives "a\nb". Without the test, b would join the unfinished last line.
    const bool startsNewLine = current.isEmpty() || current.endsWith(QLatin1Char('\n'));
    cursor.insertText(startsNewLine ? text + QLatin1Char('\n') : QLatin1Char('\n') + text);
}

void ResdataEditor::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window and its unsaved text alive, so it can be shown again as
    // it was.
    event->ignore();
    hide();
}

void ResdataEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void ResdataEditor::placeControls() {
    // At the starting height of 317 the text gets 317 - 40 - 18 = 259. A window lower than 58
    // gives 0 instead of a negative height.
    const int memoHeight = qMax(0, height() - kMemoTop - kProblemHeight);
    text_->setGeometry(0, kMemoTop, width(), memoHeight);
    problemLabel_->setGeometry(4, kMemoTop + memoHeight, qMax(0, width() - 8), kProblemHeight);
}

// The text as Save would write it, read as the game reads resdata.txt.
void ResdataEditor::showFirstProblem() {
    const QByteArray bytes = resdataFileFromText(editorText(text_));
    const std::string problem =
        morvex::check::first_resdata_problem(std::string_view(bytes.constData(), bytes.size()));
    problemLabel_->setText(QString::fromStdString(problem));
}
