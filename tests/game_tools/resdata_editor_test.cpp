// SPDX-License-Identifier: GPL-3.0-or-later
// The resdata.txt editor driven through its real buttons and editor.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "game_tools/resdata_editor.h"
#include "tests/support/named_child.h"
#include "tests/support/scripted_prompts.h"

using testing_support::named;

namespace {

// An unopenable file gives "<missing>" instead of an empty array, so a comparison can tell a file
// that is gone from one that is empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return file.readAll();
}

// Replaces the whole content of the file, which is closed on return, so an editor built next reads
// all of it. A failed check here marks the test as failed but returns only from this helper; the
// calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The editor's widgets, by the names the window gives them.
QPlainTextEdit* memo(const ResdataEditor& editor) {
    return named<QPlainTextEdit>(editor, "Memo1");
}
QToolButton* reloadButton(const ResdataEditor& editor) {
    return named<QToolButton>(editor, "SpeedButton1");
}
QToolButton* saveButton(const ResdataEditor& editor) {
    return named<QToolButton>(editor, "SpeedButton2");
}
QLabel* problemLine(const ResdataEditor& editor) {
    return named<QLabel>(editor, "Label1");
}

// Types a character at the start of the text and takes it back: a change that leaves the
// text as it was, so Save becomes available.
void touch(ResdataEditor& editor) {
    // The cursor ends up at the start of the text, so a test that wants to type at the end has to
    // move it there afterwards.
    memo(editor)->moveCursor(QTextCursor::Start);
    QTest::keyClick(memo(editor), Qt::Key_X);
    QTest::keyClick(memo(editor), Qt::Key_Backspace);
}

}  // namespace

// Each test puts a resdata.txt in place, builds an editor on its folder and drives that editor
// through its widgets or its line methods. The editor reads the file as it is constructed, so the
// file must be written first. Results are checked on three sides: the editor's lines and button
// states, the bytes on disk, and the beeps and messages that the scripted prompts recorded.
class ResdataEditorTest : public QObject {
    Q_OBJECT

  private:
    // One folder serves all the tests; init() and cleanup() empty it between them.
    QTemporaryDir dir_;
    // Owned here: made in init() and deleted in cleanup(), so the counts of beeps and messages
    // start afresh for each test and each data row.
    testing_support::ScriptedPrompts* prompts_ = nullptr;

    // The closing slash matters, because file names are appended to this string directly.
    QString gameFolder() const { return dir_.path() + QLatin1Char('/'); }
    QString resdataPath() const { return gameFolder() + QStringLiteral("resdata.txt"); }

  private slots:
    // Qt Test calls this before each test function, and once per row for those with data. The
    // prompts must stand before a test builds its editor, since construction alone can already
    // beep.
    void init() {
        QVERIFY(dir_.isValid());
        // What stands at this path can be a file or, after a failed save test, a folder. The first
        // call removes the one and the second the other.
        QFile::remove(resdataPath());
        QDir(resdataPath()).removeRecursively();
        prompts_ = new testing_support::ScriptedPrompts;
    }
    // Runs after a failed test too, so nothing is carried over into the next one.
    void cleanup() {
        delete prompts_;
        prompts_ = nullptr;
        // This removes the temporary folder itself along with its content, so it has to be made
        // again for the next test to write into.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void windowLooksAsItShould() {
        writeFile(resdataPath(), "Resdata\\HULL.DAT\r\n");
        ResdataEditor editor(gameFolder());
        QCOMPARE(editor.windowTitle(), QStringLiteral("resdata.txt"));
        QVERIFY(editor.windowFlags().testFlag(Qt::Tool));
        QVERIFY(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(editor.size(), QSize(408, 317));
        QCOMPARE(reloadButton(editor)->text(), QStringLiteral("Reload"));
        QCOMPARE(reloadButton(editor)->geometry(), QRect(8, 8, 73, 25));
        QCOMPARE(saveButton(editor)->text(), QStringLiteral("Save"));
        QCOMPARE(saveButton(editor)->geometry(), QRect(328, 8, 73, 25));
        QVERIFY(!reloadButton(editor)->icon().isNull());
        QVERIFY(!saveButton(editor)->icon().isNull());
        // The parts fill the window's height of 317 without a gap: the text starts at 40 and ends
        // at 40 + 259 = 299, where the problem line takes the last 18.
        QCOMPARE(memo(editor)->geometry(), QRect(0, 40, 408, 259));
        QCOMPARE(problemLine(editor)->geometry(), QRect(4, 299, 400, 18));
        QCOMPARE(problemLine(editor)->text(), QString());
        QCOMPARE(memo(editor)->lineWrapMode(), QPlainTextEdit::NoWrap);
        // QFontInfo describes the font really in use, which may differ from the one asked for.
        QVERIFY(QFontInfo(memo(editor)->font()).fixedPitch());
        QCOMPARE(editor.filePath(), resdataPath());
    }

    void memoKeepsToTheBottomEdge() {
        writeFile(resdataPath(), "");
        ResdataEditor editor(gameFolder());
        // A hidden widget gets its resize event only when it is shown, so the window must be on
        // screen before the new size can be checked.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The window grows by 500 - 317 = 183. The text takes all of it, 259 + 183 = 442, and the
        // problem line moves down by as much, 299 + 183 = 482, keeping its height.
        editor.resize(408, 500);
        QCOMPARE(memo(editor)->geometry(), QRect(0, 40, 408, 442));
        QCOMPARE(problemLine(editor)->geometry(), QRect(4, 482, 400, 18));
    }

    // Below the text, the first thing the game will not read: it reads only the first 10000
    // bytes, stops at the first empty line and cuts each line at 255 characters.
    void problemLineNamesWhatTheGameWillNotRead_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("problem");
        QTest::newRow("all read") << QByteArray("Resdata\\A.DAT\r\nResdata\\B.DAT\r\n") << "";
        // Empty lines with nothing after them are no problem, since no line is lost when reading
        // stops there.
        QTest::newRow("empty lines at the end") << QByteArray("Resdata\\A.DAT\r\n\r\n\r\n") << "";
        QTest::newRow("empty line before a library")
            << QByteArray("A\r\nB\r\n\r\nC\r\n") << "The game stops reading at the empty line 3";
        // This row and the next fix the limit from both sides: 256 characters are reported, 255
        // are not. The line break does not count.
        QTest::newRow("a line of 256 characters")
            << QByteArray("A\r\nB\r\n") + QByteArray(256, 'x') + "\r\n"
            << "Line 3 is longer than 255 characters";
        QTest::newRow("a line of 255 characters")
            << QByteArray("A\r\n") + QByteArray(255, 'x') + "\r\n"
            << "";
        // 99 lines of 99 characters and CR LF fill 9999 bytes; line 100 runs past 10000.
        QByteArray longFile;
        for (int i = 0; i < 100; ++i) {
            longFile += QByteArray(99, 'a') + "\r\n";
        }
        QTest::newRow("past 10000 bytes")
            << longFile
            << "The game reads only the first 10000 bytes: lines from 100 on are ignored";
        QTest::newRow("the first problem wins")
            << QByteArray("A\r\n\r\n") + QByteArray(300, 'x') + "\r\n"
            << "The game stops reading at the empty line 2";
    }
    // The message must be there straight after construction, without any typing or click.
    void problemLineNamesWhatTheGameWillNotRead() {
        QFETCH(QByteArray, file);
        QFETCH(QString, problem);
        writeFile(resdataPath(), file);
        ResdataEditor editor(gameFolder());
        QCOMPARE(problemLine(editor)->text(), problem);
    }

    void problemLineFollowsTheTypingAndSaveKeepsTheText() {
        writeFile(resdataPath(), "Resdata\\A.DAT\r\nResdata\\B.DAT\r\n");
        ResdataEditor editor(gameFolder());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // This cursor is a separate object; moving it changes nothing in the editor until
        // setTextCursor() hands it over.
        QTextCursor cursor(memo(editor)->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::EndOfBlock);
        memo(editor)->setTextCursor(cursor);
        QTest::keyClick(memo(editor), Qt::Key_Return);
        QCOMPARE(problemLine(editor)->text(),
                 QStringLiteral("The game stops reading at the empty line 2"));
        // The problem is only a warning: Save still writes the text as it stands, empty line
        // included.
        saveButton(editor)->click();
        QCOMPARE(readFile(resdataPath()), QByteArray("Resdata\\A.DAT\r\n\r\nResdata\\B.DAT\r\n"));
        // Backspace joins the lines again only if Save left the cursor on the new empty line. A
        // Save that moved the cursor would fail here.
        QTest::keyClick(memo(editor), Qt::Key_Backspace);
        QCOMPARE(problemLine(editor)->text(), QString());
    }

    void reloadReadsEveryLineBreak_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("LF alone") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty lines inside")
            << QByteArray("a\n\n\nb\n") << QStringList{"a", "", "", "b"};
        // A break ends a line and does not begin another: the first one ends "a", the second ends
        // an empty line, and no third line follows.
        QTest::newRow("empty line before final break")
            << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
        // The first CR stands alone and ends "a"; the second pairs with the LF and ends an empty
        // line.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        // One break makes one empty line, whereas the empty file in the next row has no lines at
        // all.
        QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Each byte becomes the Latin-1 character of the same value. 0xA0 is the no-break space,
        // which QTextDocument::toPlainText() turns into an ordinary space, so this row fails if
        // the lines are taken from there.
        QTest::newRow("bytes above 127")
            << QByteArray("caf\xe9\xa0x\n") << QStringList{QString::fromLatin1("caf\xe9\xa0x")};
    }
    void reloadReadsEveryLineBreak() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        writeFile(resdataPath(), file);
        ResdataEditor editor(gameFolder());
        QCOMPARE(editor.lines(), lines);
        // The count and the access by index must agree with the list, whichever break the file
        // used.
        QCOMPARE(editor.lineCount(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(editor.line(i), lines.at(i));
        }
        QVERIFY(memo(editor)->isEnabled());
        // Loading a file fills the text but must not count as a change, so there is nothing to
        // save yet.
        QVERIFY(!saveButton(editor)->isEnabled());
        QCOMPARE(prompts_->beeps, 0);
    }

    void saveWritesCrLfLineEnds_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF, ending in a break")
            << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF alone") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR alone") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n");
        // A last line without a break gets one on saving, so 4 bytes become 6.
        QTest::newRow("no final break") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF, no final break") << QByteArray("a\nb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty lines kept")
            << QByteArray("a\n\nb\n\n") << QByteArray("a\r\n\r\nb\r\n\r\n");
        // No break is added to an empty text; otherwise the saved file would hold one empty line
        // instead of none.
        QTest::newRow("empty text") << QByteArray() << QByteArray();
        QTest::newRow("bytes above 127 kept")
            << QByteArray("caf\xe9\xa0x\xff") << QByteArray("caf\xe9\xa0x\xff\r\n");
    }
    void saveWritesCrLfLineEnds() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        writeFile(resdataPath(), file);
        ResdataEditor editor(gameFolder());
        // Save is off after loading. This switches it on without altering the text, so any
        // difference on disk comes from the saving itself.
        touch(editor);
        QVERIFY(saveButton(editor)->isEnabled());
        QTest::mouseClick(saveButton(editor), Qt::LeftButton);
        QCOMPARE(readFile(resdataPath()), saved);
        QVERIFY(!saveButton(editor)->isEnabled());
        QCOMPARE(prompts_->beeps, 0);
        QVERIFY(prompts_->messages.isEmpty());
        // The line break that Save adds is in the editor too.
        const QString shown = editor.lines().join(QLatin1Char('\n'));
        // lines() does not show whether the last line ends in a break, so one is added here before
        // converting. An empty text stays as it is, to match the row that saves zero bytes.
        QCOMPARE(resdataFileFromText(shown.isEmpty() ? shown : shown + QLatin1Char('\n')), saved);
        QVERIFY(saved.isEmpty() || memo(editor)->toPlainText().endsWith(QLatin1Char('\n')));
        // Saving must leave no other file in the folder, such as a temporary one.
        QVERIFY(QDir(dir_.path()).entryList(QDir::Files) == QStringList{"resdata.txt"});
    }

    // Ctrl+S in the editor saves as its Save button does, and does nothing while there is
    // nothing to save.
    void ctrlSSaves() {
        writeFile(resdataPath(), "a\r\n");
        ResdataEditor editor(gameFolder());
        QVERIFY(saveButton(editor)->toolTip().contains(QStringLiteral("Ctrl+S")));
        editor.show();
        // Keyboard shortcuts work only in the active window, so being visible is not enough here.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // With nothing changed yet, the shortcut must pass without a beep.
        QTest::keyClick(memo(editor), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts_->beeps, 0);
        memo(editor)->moveCursor(QTextCursor::Start);
        QTest::keyClick(memo(editor), Qt::Key_B);
        QVERIFY(saveButton(editor)->isEnabled());
        QTest::keyClick(memo(editor), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(readFile(resdataPath()), QByteArray("ba\r\n"));
        QVERIFY(!saveButton(editor)->isEnabled());
    }

    void savedTextIsWhatWasTyped() {
        writeFile(resdataPath(), "a\nb");
        ResdataEditor editor(gameFolder());
        // The file has no final break, so the end of the text is right behind "b" and Return is
        // needed before "c" starts a line of its own.
        memo(editor)->moveCursor(QTextCursor::End);
        QTest::keyClick(memo(editor), Qt::Key_Return);
        QTest::keyClicks(memo(editor), "c");
        QTest::mouseClick(saveButton(editor), Qt::LeftButton);
        QCOMPARE(readFile(resdataPath()), QByteArray("a\r\nb\r\nc\r\n"));
        QCOMPARE(editor.lines(), (QStringList{"a", "b", "c"}));
    }

    void reloadAfterChangesRestoresTheFile() {
        writeFile(resdataPath(), "first\r\nsecond\r\n");
        ResdataEditor editor(gameFolder());
        memo(editor)->moveCursor(QTextCursor::End);
        // The file ends in a break, so the cursor stands on the empty line after "second" and the
        // typing makes a third line.
        QTest::keyClicks(memo(editor), "third");
        editor.insertLine(0, QStringLiteral("zero"));
        QVERIFY(saveButton(editor)->isEnabled());
        // Reload drops both the typed line and the inserted one without saving them, and Save goes
        // off because text and file agree again.
        QTest::mouseClick(reloadButton(editor), Qt::LeftButton);
        QCOMPARE(editor.lines(), (QStringList{"first", "second"}));
        QVERIFY(!saveButton(editor)->isEnabled());
        QVERIFY(memo(editor)->isEnabled());
        QCOMPARE(readFile(resdataPath()), QByteArray("first\r\nsecond\r\n"));
    }

    void reloadShowsChangesMadeOnDisk() {
        writeFile(resdataPath(), "one\r\n");
        ResdataEditor editor(gameFolder());
        // The file changes behind the editor's back, so only a fresh read from disk can give the
        // new lines.
        writeFile(resdataPath(), "two\nthree\n");
        QTest::mouseClick(reloadButton(editor), Qt::LeftButton);
        QCOMPARE(editor.lines(), (QStringList{"two", "three"}));
    }

    void missingFileAtCreationBeepsAndDisablesTheEditor() {
        // No file is written beforehand. The failed read is told by a beep alone, with no message,
        // and the text is locked instead of offering an empty file for editing.
        ResdataEditor editor(gameFolder());
        QCOMPARE(prompts_->beeps, 1);
        QVERIFY(prompts_->messages.isEmpty());
        QVERIFY(!memo(editor)->isEnabled());
        QVERIFY(!saveButton(editor)->isEnabled());
        QCOMPARE(editor.lineCount(), 0);
    }

    void failedReloadKeepsTextAndSaveState() {
        writeFile(resdataPath(), "kept\r\n");
        ResdataEditor editor(gameFolder());
        touch(editor);
        memo(editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo(editor), "typed");
        QVERIFY(QFile::remove(resdataPath()));
        QTest::mouseClick(reloadButton(editor), Qt::LeftButton);
        QCOMPARE(prompts_->beeps, 1);
        QVERIFY(prompts_->messages.isEmpty());
        // The text is locked after the failed read, yet it keeps its lines and Save stays on, so
        // unsaved work can still be written out.
        QVERIFY(!memo(editor)->isEnabled());
        QVERIFY(saveButton(editor)->isEnabled());
        QCOMPARE(editor.lines(), (QStringList{"kept", "typed"}));
    }

    void failedSaveIntoAGoneFolderIsTold() {
        // A folder of its own, because the test deletes it while the editor still points there.
        QTemporaryDir gone;
        const QString folder = gone.path() + QStringLiteral("/game/");
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("resdata.txt"), "a\r\n");
        ResdataEditor editor(folder);
        touch(editor);
        QVERIFY(QDir(folder).removeRecursively());
        QTest::mouseClick(saveButton(editor), Qt::LeftButton);
        // Unlike a failed load, a failed save gives a message besides the beep, and the message
        // names the full path.
        QCOMPARE(prompts_->beeps, 1);
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages.at(0).caption, QStringLiteral("Error"));
        QVERIFY(prompts_->messages.at(0).text.contains(folder + QStringLiteral("resdata.txt")));
        // Save stays on because the change has not reached the disk.
        QVERIFY(saveButton(editor)->isEnabled());
        QCOMPARE(editor.lines(), QStringList{"a"});
        // Save must not create the folder anew to get its file written.
        QVERIFY(!QDir(folder).exists());
    }

    void failedSaveLeavesWhatStandsThereWhole() {
        writeFile(resdataPath(), "a\r\n");
        ResdataEditor editor(gameFolder());
        touch(editor);
        // Something that cannot be replaced by a file now stands where the file was.
        QVERIFY(QFile::remove(resdataPath()));
        QVERIFY(QDir().mkpath(resdataPath()));
        // The file inside keeps the folder from being empty, and its content shows afterwards
        // whether the failed save touched anything.
        writeFile(resdataPath() + QStringLiteral("/inside.txt"), "old");
        QTest::mouseClick(saveButton(editor), Qt::LeftButton);
        QCOMPARE(prompts_->beeps, 1);
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages.at(0).caption, QStringLiteral("Error"));
        QVERIFY(saveButton(editor)->isEnabled());
        QCOMPARE(readFile(resdataPath() + QStringLiteral("/inside.txt")), QByteArray("old"));
        // No half-written file is left beside it.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"resdata.txt"});

        // Once the way is clear again, the same Save goes through.
        QVERIFY(QDir(resdataPath()).removeRecursively());
        // No new edit is made before this click; it works only because the failed attempt left
        // Save on and the text in place.
        QTest::mouseClick(saveButton(editor), Qt::LeftButton);
        QCOMPARE(readFile(resdataPath()), QByteArray("a\r\n"));
        QVERIFY(!saveButton(editor)->isEnabled());
    }

    void insertLineChangesTheTextOnly_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("at the top") << QByteArray("a\r\nb\r\n") << 0 << QStringList{"X", "a", "b"};
        QTest::newRow("in the middle")
            << QByteArray("a\r\nb\r\n") << 1 << QStringList{"a", "X", "b"};
        // The position counts from 0, so 2 lies just past the two lines and appends.
        QTest::newRow("after the last line")
            << QByteArray("a\r\nb\r\n") << 2 << QStringList{"a", "b", "X"};
        // Here "b" has no break behind it, so one must be put in between or the result would be
        // the single line "bX".
        QTest::newRow("after a last line without break")
            << QByteArray("a\r\nb") << 2 << QStringList{"a", "b", "X"};
        // A position beyond the end is taken as the end: 9 in a text of one line appends and
        // leaves no empty lines between.
        QTest::newRow("far past the end") << QByteArray("a\r\n") << 9 << QStringList{"a", "X"};
        QTest::newRow("into an empty text") << QByteArray() << 0 << QStringList{"X"};
        QTest::newRow("before a blank line")
            << QByteArray("a\r\n\r\n") << 1 << QStringList{"a", "X", ""};
    }
    void insertLineChangesTheTextOnly() {
        QFETCH(QByteArray, file);
        QFETCH(int, position);
        QFETCH(QStringList, lines);
        writeFile(resdataPath(), file);
        ResdataEditor editor(gameFolder());
        // Inserting marks the text as changed but leaves the file alone; only Save writes it, as
        // the last check shows.
        editor.insertLine(position, QStringLiteral("X"));
        QCOMPARE(editor.lines(), lines);
        QVERIFY(saveButton(editor)->isEnabled());
        QCOMPARE(readFile(resdataPath()), file);
    }

    void findLine_data() {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("sensitivity");
        QTest::addColumn<int>("found");
        QTest::newRow("exact") << "Resdata\\HULL_A.DAT" << int(Qt::CaseSensitive) << 1;
        QTest::newRow("other case, insensitive")
            << "resdata\\hull_a.dat" << int(Qt::CaseInsensitive) << 1;
        QTest::newRow("other case, sensitive")
            << "resdata\\hull_a.dat" << int(Qt::CaseSensitive) << -1;
        QTest::newRow("first of two") << "same" << int(Qt::CaseSensitive) << 2;
        // Only a whole line counts as a match, even when case is ignored.
        QTest::newRow("part of a line only") << "HULL_A" << int(Qt::CaseInsensitive) << -1;
        // An empty string is a search like any other and finds the blank line. In the text below
        // the indexes are top 0, HULL_A 1, same 2 and 3, blank 4 and end 5.
        QTest::newRow("blank line") << "" << int(Qt::CaseSensitive) << 4;
        QTest::newRow("none") << "resdata\\map.dat" << int(Qt::CaseInsensitive) << -1;
    }
    void findLine() {
        QFETCH(QString, wanted);
        QFETCH(int, sensitivity);
        QFETCH(int, found);
        writeFile(resdataPath(), "top\r\nResdata\\HULL_A.DAT\r\nsame\r\nsame\r\n\r\nend\r\n");
        ResdataEditor editor(gameFolder());
        // The first matching index is returned, or -1 when no line matches. The data column holds
        // a plain int, which is cast back to the enum here.
        QCOMPARE(editor.findLine(wanted, Qt::CaseSensitivity(sensitivity)), found);
    }

    // With one line only index 0 is valid; the indexes on both sides of it give an empty string. A
    // blank line gives the same, so only lineCount() tells the two apart.
    void lineOutsideTheTextIsEmpty() {
        writeFile(resdataPath(), "a\r\n");
        ResdataEditor editor(gameFolder());
        QCOMPARE(editor.line(-1), QString());
        QCOMPARE(editor.line(1), QString());
    }

    void closingOnlyHides() {
        writeFile(resdataPath(), "a\r\n");
        ResdataEditor editor(gameFolder());
        editor.insertLine(0, QStringLiteral("unsaved"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Closing must not discard anything: the unsaved line is still there afterwards and Save
        // remains on.
        editor.close();
        QVERIFY(editor.isHidden());
        QCOMPARE(editor.lines(), (QStringList{"unsaved", "a"}));
        QVERIFY(saveButton(editor)->isEnabled());
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(ResdataEditorTest)
#include "resdata_editor_test.moc"
