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
#include "library/atomic_file.h"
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
    if (result.constLast().isEmpty()) {
        result.removeLast();
    }
    return result;
}

}  // namespace

QString resdataTextFromFile(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QByteArray resdataFileFromText(const QString& text) {
    QString withCrLf = text;
    withCrLf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return withCrLf.toLatin1();
}

TTOOL0::TTOOL0(const QString& gameFolder, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      filePath_(platform::fromLibraryPath(platform::native_path(
          platform::toLibraryPath(gameFolder + QStringLiteral("resdata.txt"))))) {
    setWindowTitle(QStringLiteral("resdata.txt"));
    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    setFont(bold);
    resize(kClientWidth, kClientHeight);

    SpeedButton1 = speedButton(this, QStringLiteral("Reload"), reloadGlyph(), 8);
    SpeedButton2 = speedButton(this, QStringLiteral("Save"), saveGlyph(), 328);
    SpeedButton2->setEnabled(false);
    SpeedButton1->setToolTip(QStringLiteral("Reload resdata.txt from the game folder"));
    SpeedButton2->setToolTip(QStringLiteral("Save resdata.txt (Ctrl+S)"));
    // Ctrl+S saves while the editor is the active window, as its Save button would.
    auto* saveKey = new QAction(this);
    saveKey->setShortcut(QKeySequence::Save);
    saveKey->setShortcutContext(Qt::WindowShortcut);
    connect(saveKey, &QAction::triggered, this, [this] {
        if (SpeedButton2->isEnabled()) {
            SpeedButton2->click();
        }
    });
    addAction(saveKey);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFrameShape(QFrame::Box);
    Memo1->setFrameShadow(QFrame::Plain);
    Memo1->setFont(fixedPitchFont());
    Memo1->setEnabled(false);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #a00000"));
    placeControls();

    connect(SpeedButton1, &QToolButton::clicked, this, &TTOOL0::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TTOOL0::SpeedButton2Click);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TTOOL0::Memo1Change);
    FormCreate();
}

void TTOOL0::FormCreate() {
    SpeedButton1Click();
}

void TTOOL0::SpeedButton1Click() {
    if (!reload()) {
        platform::prompts().beep();
        Memo1->setEnabled(false);
    }
}

void TTOOL0::SpeedButton2Click() {
    if (!save()) {
        platform::beepAndTell(this, QStringLiteral("Cannot write ") + filePath_,
                              QStringLiteral("Error"));
    }
}

void TTOOL0::Memo1Change() {
    showFirstProblem();
    if (!updateLock_) {
        SpeedButton2->setEnabled(true);
    }
}

bool TTOOL0::reload() {
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    updateLock_ = true;
    Memo1->setPlainText(resdataTextFromFile(bytes));
    updateLock_ = false;
    Memo1->setEnabled(true);
    SpeedButton2->setEnabled(false);
    return true;
}

// The file is replaced as a whole: the text goes to a new file beside it, which then takes
// the old one's place, so a failed write leaves the old file as it was.
bool TTOOL0::save() {
    appendMissingLineBreak();
    const QByteArray bytes = resdataFileFromText(editorText(Memo1));
    const std::span<const std::uint8_t> contents(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    // A resdata.txt the user made read-only stays as it is.
    if (!morvex::replace_file_atomically(platform::toLibraryPath(filePath_), contents,
                                         morvex::ReadOnlyTarget::Refuse)) {
        return false;
    }
    SpeedButton2->setEnabled(false);
    return true;
}

void TTOOL0::appendMissingLineBreak() {
    const QString text = editorText(Memo1);
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n'))) {
        return;
    }
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
}

int TTOOL0::lineCount() const {
    return static_cast<int>(lines().size());
}

QString TTOOL0::line(int i) const {
    const QStringList all = lines();
    return i >= 0 && i < all.size() ? all.at(i) : QString();
}

QStringList TTOOL0::lines() const {
    return splitLines(editorText(Memo1));
}

int TTOOL0::findLine(const QString& text, Qt::CaseSensitivity cs) const {
    const QStringList all = lines();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).compare(text, cs) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TTOOL0::insertLine(int position, const QString& text) {
    QTextCursor cursor(Memo1->document());
    if (position < lineCount()) {
        cursor.setPosition(Memo1->document()->findBlockByNumber(qMax(position, 0)).position());
        cursor.insertText(text + QLatin1Char('\n'));
        return;
    }
    cursor.movePosition(QTextCursor::End);
    const QString current = editorText(Memo1);
    const bool startsNewLine = current.isEmpty() || current.endsWith(QLatin1Char('\n'));
    cursor.insertText(startsNewLine ? text + QLatin1Char('\n') : QLatin1Char('\n') + text);
}

void TTOOL0::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void TTOOL0::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void TTOOL0::placeControls() {
    const int memoHeight = qMax(0, height() - kMemoTop - kProblemHeight);
    Memo1->setGeometry(0, kMemoTop, width(), memoHeight);
    Label1->setGeometry(4, kMemoTop + memoHeight, qMax(0, width() - 8), kProblemHeight);
}

// The text as Save would write it, read as the game reads resdata.txt.
void TTOOL0::showFirstProblem() {
    const QByteArray bytes = resdataFileFromText(editorText(Memo1));
    const std::string problem =
        morvex::check::first_resdata_problem(std::string_view(bytes.constData(), bytes.size()));
    Label1->setText(QString::fromStdString(problem));
}
