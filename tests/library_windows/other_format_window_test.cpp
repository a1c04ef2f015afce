// SPDX-License-Identifier: GPL-3.0-or-later
// Every library window over a library that holds pictures of other image formats than its
// kind's own (25, 7, BC5 and an unknown one), and Import of several files at once: a table over the
// kinds each time.
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "library/kinds/library_kinds.h"
#include "library/picture_files/bmp_file.h"
#include "library_windows/library_window_base.h"
#include "tests/library_windows/fixtures/library_fixtures.h"
#include "tests/library_windows/fixtures/other_format_libraries.h"
#include "tests/library_windows/fixtures/row_run_libraries.h"
#include "tests/library_windows/fixtures/window_scene.h"

using morvex::LibraryKind;

// Runs the same checks over the library kinds by passing the kind as a test column, which is why
// it is declared as a metatype. One group of tests opens a five-entry library of mixed formats and
// checks listing, export and renumbering against the entries the fixture describes. The other
// opens a two-entry library with gaps in its numbers and imports several files in one go. There
// the file dialog and the confirmation are answered from a script, so the answers have to be
// queued before Import is clicked.
Q_DECLARE_METATYPE(morvex::LibraryKind)

namespace {

// The writer captures the kind by value, so it does not depend on the constructor argument staying
// alive. The tests that need gapped numbers use WindowScene directly with another writer.
struct OtherFormatScene : fixtures::WindowScene {
    explicit OtherFormatScene(LibraryKind kind)
        : WindowScene(kind, QStringLiteral("OTHER.DAT"), [kind](const std::string& file) {
              fixtures::writeOtherFormatLibrary(kind, file);
          }) {}
};

// The numbers the file stores: SHIP group ids, the image ids of the other kinds.
std::vector<int> storedNumbers(LibraryKind kind, const std::string& file) {
    // Lets one expectation serve all kinds: a SHIP picture gets its number from its group, so its
    // image ids would not show a rename.
    return kind == LibraryKind::Ship ? fixtures::groupRecordIds(file) : fixtures::imageIds(file);
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void addKindRows() {
    QTest::addColumn<LibraryKind>("kind");
    for (const morvex::KindDescription& d : morvex::kLibraryKinds) {
        // The row name is passed on as a plain C string, so cli_name has to be null-terminated.
        // The rows follow kLibraryKinds, so a kind added there is tested without a change here.
        QTest::newRow(d.cli_name.data()) << d.kind;
    }
}

// True when some pixel of the image is neither black nor transparent.
bool showsSomething(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The mask drops the alpha byte, so opaque black does not count as something shown. An
            // image without pixels skips both loops and gives false.
            if (qAlpha(p) != 0 && (p & 0xFFFFFFu) != 0) {
                return true;
            }
        }
    }
    return false;
}

// A library of the kind holding two pictures: HULL and MAP 4700 and 4900, SHIP groups 20001 and
// 20003, a mission picture (0) and a battle picture (1).
void writeGappedLibrary(LibraryKind kind, const std::string& file) {
    // There is no default branch: a new kind would leave the file unwritten until it gets a case
    // here.
    switch (kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map:
            fixtures::writeTwoByteLibrary(kind, file, {4700, 4900});
            break;
        case LibraryKind::Ship:
            // 20002 stays free on purpose. Import is expected to go on from the largest number,
            // 20003, and not to fill the gap.
            fixtures::writeShipLibrary(file, {20001, 20003});
            break;
        case LibraryKind::Mission:
            fixtures::writeMissionLibrary(file, {fixtures::mission(1), fixtures::battle(2001)});
            break;
    }
}

}  // namespace

class OtherFormatWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // The caption names the format; decodable pictures get an icon, the unknown one none.
    void entriesAreListedByTheirFormat_data() { addKindRows(); }
    void entriesAreListedByTheirFormat() {
        QFETCH(LibraryKind, kind);
        OtherFormatScene scene(kind);
        // The fixture that writes the library also describes it, so captions and decodability come
        // from one place, in file order.
        const QList<fixtures::OtherFormatEntry> expected = fixtures::otherFormatEntries(kind);
        QStringList captions;
        for (const fixtures::OtherFormatEntry& entry : expected) {
            captions << entry.caption;
        }
        QCOMPARE(fixtures::listCaptions(scene.w()), captions);
        QCOMPARE(scene.status(), QStringLiteral("5 pictures"));
        QCOMPARE(scene.w()->windowTitle(), scene.caption());
        for (int row = 0; row < expected.size(); ++row) {
            const QImage icon = fixtures::listIcon(scene.w(), row);
            // Equality rather than a plain check: an icon for the undecodable entry is as much a
            // failure as a missing one for the others.
            QVERIFY2(showsSomething(icon) == expected[row].decodes,
                     qPrintable(expected[row].caption));
        }
    }

    // Export BMP and Export PNG write every picture that decodes and name the one that does
    // not as the list shows it.
    void exportWritesEveryDecodablePicture_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        // Two rows for each kind, one for each export button. The suffix column ties the button to
        // the type of file it has to write.
        for (const morvex::KindDescription& d : morvex::kLibraryKinds) {
            QTest::addRow("%s BMP", d.cli_name.data()) << d.kind << "Button2"
                                                       << ".bmp";
            QTest::addRow("%s PNG", d.cli_name.data()) << d.kind << "ExportPng"
                                                       << ".png";
        }
    }
    void exportWritesEveryDecodablePicture() {
        QFETCH(LibraryKind, kind);
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        OtherFormatScene scene(kind);
        QPushButton* exportButton = scene.button(button.toLatin1().constData());
        // Export is disabled while nothing is selected, so this has to be checked before the rows
        // are selected.
        QVERIFY(!exportButton->isEnabled());
        fixtures::selectRows(scene.w(), {0, 1, 2, 3, 4});
        QVERIFY(exportButton->isEnabled());
        exportButton->click();
        const QStringList written = filesIn(scene.workspace.outputFolder());
        // Four files for five selected entries: the one that fails leaves no empty or partial file
        // behind and does not stop the entries around it.
        QCOMPARE(written.size(), 4);
        for (const QString& name : written) {
            QVERIFY2(name.endsWith(suffix), qPrintable(name));
        }
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Export"));
        // Entry 3 is the one of the unknown format. It is named by its full caption, format label
        // included, not by its number alone.
        QCOMPARE(scene.prompts.messages[0].text, QStringLiteral("4 of 5 pictures exported to ") +
                                                     scene.workspace.outputFolder() +
                                                     QStringLiteral("\n\nCould not decode:\n") +
                                                     fixtures::otherFormatEntries(kind)[3].caption);
    }

    // F2 edits the number alone; the renamed entry keeps its format's label.
    void renumberingAnEntryOfAnotherFormat_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::vector<int>>("stored");
        // Rows stand for formats: 1 is 25, 2 is 7, 3 is the unknown one and 4 is BC5. The stored
        // list repeats the whole file, so a write to the wrong record shows up.
        QTest::newRow("hull 25") << LibraryKind::Hull << 1 << "6000"
                                 << std::vector<int>{4700, 6000, 4900, 5000, 5100};
        QTest::newRow("map 7") << LibraryKind::Map << 2 << "100"
                               << std::vector<int>{4700, 4800, 100, 5000, 5100};
        // Renumbering needs no decoding, so the picture the window cannot show can still get a new
        // number.
        QTest::newRow("ship unknown") << LibraryKind::Ship << 3 << "20100"
                                      << std::vector<int>{20001, 20002, 20003, 20100, 20005};
        // Missions are stored one above the number shown, so typing 7 stores 8. The other kinds
        // store what was typed.
        QTest::newRow("mission BC5")
            << LibraryKind::Mission << 4 << "7" << std::vector<int>{1, 2, 3, 4, 8};
    }
    void renumberingAnEntryOfAnotherFormat() {
        QFETCH(LibraryKind, kind);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(std::vector<int>, stored);
        OtherFormatScene scene(kind);
        const fixtures::OtherFormatEntry before = fixtures::otherFormatEntries(kind)[row];
        // What follows the number in the caption. It has to survive the rename, so the final
        // caption is the typed number plus this label.
        const QString label = before.caption.mid(before.number.size());  // " (25)"

        QTreeView* list = scene.list();
        fixtures::selectRows(scene.w(), {row});
        list->setFocus();
        // The list starts editing on the release of F2, so no key press is sent.
        QTest::keyRelease(list, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        // The viewport may hold line edits that are not in use, so the visible one is taken. If
        // none is visible the pointer stays null and the test stops below.
        for (QLineEdit* line : list->viewport()->findChildren<QLineEdit*>()) {
            if (line->isVisible()) {
                editor = line;
            }
        }
        QVERIFY(editor != nullptr);
        // The editor must hold the number without its label. With the label in it, the user would
        // have to remove that text before the number could be accepted.
        QCOMPARE(editor->text(), before.number);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Waits for the rename timer to run out, as that is when the new number is written. Both
        // waits keep the event loop going, without which the timer could not fire.
        QTRY_VERIFY(!scene.w()->findChild<QTimer*>("Timer")->isActive());
        QTRY_COMPARE(storedNumbers(kind, scene.file()), stored);
        QCOMPARE(fixtures::listCaptions(scene.w()).value(row), typed + label);
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // Several files: numbers one after another from the window's suggestion, listed in the
    // confirmation; Yes adds them all.
    void severalFilesAreAddedUnderConsecutiveNumbers_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("captions");
        // HULL goes on from the largest number in steps of 100: 4900 gives 5000, then 5100. The
        // free 4800 is not used.
        QTest::newRow("hull") << LibraryKind::Hull << QList<QSize>{{32, 32}, {32, 32}}
                              << QStringList{"a.bmp -> 5000", "b.bmp -> 5100"}
                              << QStringList{"4700", "4900", "5000", "5100"};
        // MAP suggests at least 17500.
        QTest::newRow("map") << LibraryKind::Map << QList<QSize>{{16, 16}, {16, 16}}
                             << QStringList{"a.bmp -> 17500", "b.bmp -> 17600"}
                             << QStringList{"4700", "4900", "17500", "17600"};
        // SHIP counts in steps of 1, so 20003 is followed by 20004 and 20005.
        QTest::newRow("ship") << LibraryKind::Ship << QList<QSize>{{180, 180}, {180, 180}}
                              << QStringList{"a.bmp -> 20004", "b.bmp -> 20005"}
                              << QStringList{"20001", "20003", "20004", "20005"};
        // Each picture by its size: a battle picture, two mission pictures and a small one.
        QTest::newRow("mission") << LibraryKind::Mission
                                 << QList<QSize>{{510, 260}, {260, 260}, {260, 260}, {100, 75}}
                                 << QStringList{"a.bmp -> 2", "b.bmp -> 1", "c.bmp -> 2",
                                                "d.bmp -> 0"}
                                 << QStringList{"0", "1", "2", "1", "2", "0"};
    }
    void severalFilesAreAddedUnderConsecutiveNumbers() {
        QFETCH(LibraryKind, kind);
        QFETCH(QList<QSize>, sizes);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, captions);
        fixtures::WindowScene scene(kind, QStringLiteral("LIB_A.DAT"),
                                    [kind](const std::string& f) { writeGappedLibrary(kind, f); });
        const QStringList files = writePictures(scene, sizes);
        // Both answers are queued before the click, because the dialog and the question come up
        // while click() is still running.
        scene.prompts.answerNextDialogFiles(files);
        scene.prompts.answerNextQuestion(platform::Answer::Yes);
        scene.button("Button3")->click();
        QCOMPARE(scene.prompts.questions.size(), 1);
        QCOMPARE(scene.prompts.questions[0].caption, QStringLiteral("Import"));
        // The question lists each file with its number in the order chosen, so the user sees the
        // numbers before anything is written.
        QCOMPARE(scene.prompts.questions[0].text,
                 QStringLiteral("Add %1 pictures to LIB_A.DAT?\n\n").arg(sizes.size()) +
                     lines.join('\n'));
        // The old entries stay in front and the new ones follow in file order. For missions this
        // gives 0 and 1, then 2, 1, 2 and 0.
        QCOMPARE(fixtures::listCaptions(scene.w()), captions);
        QVERIFY(scene.prompts.messages.isEmpty());
        // After a multiple import no picture is left waiting, so Add stays disabled.
        QVERIFY(!scene.button("Button4")->isEnabled());
    }

    // The numbers skip those in use from the spin's value, raised to the kind's step.
    void suggestionsSkipNumbersInUse() {
        fixtures::WindowScene scene(
            LibraryKind::Hull, QStringLiteral("LIB_A.DAT"),
            [](const std::string& f) { writeGappedLibrary(LibraryKind::Hull, f); });
        // A single picture is imported first, so the spin is in use and its value can serve as the
        // starting point for the import of several files.
        QVERIFY(scene.importPicture(fixtures::halfPicture(32, 0x00FF00u)));
        scene.spin()->setValue(4650);
        const QStringList files = writePictures(scene, {{32, 32}, {32, 32}, {32, 32}});
        scene.prompts.answerNextDialogFiles(files);
        scene.prompts.answerNextQuestion(platform::Answer::Yes);
        scene.button("Button3")->click();
        QCOMPARE(scene.prompts.questions.size(), 1);
        // 4650 is raised to 4700, which is taken, so a.bmp gets 4800. Then 4900 is taken, so b.bmp
        // gets 5000, and c.bmp gets 5100.
        QVERIFY2(
            scene.prompts.questions[0].text.endsWith("a.bmp -> 4800\nb.bmp -> 5000\nc.bmp -> 5100"),
            qPrintable(scene.prompts.questions[0].text));
        // The records are in the order they were added, not sorted by number: 4800 comes after
        // 4900.
        QCOMPARE(fixtures::imageIds(scene.file()),
                 (std::vector<int>{4700, 4900, 4800, 5000, 5100}));
    }

    // No leaves the file as it was; a refused file is named under "Format error" and the
    // others are still offered; a file that is no picture is named in the status bar.
    void refusedFilesAndNoLeaveTheOthersOrTheFile() {
        fixtures::WindowScene scene(
            LibraryKind::Ship, QStringLiteral("LIB_A.DAT"),
            [](const std::string& f) { writeGappedLibrary(LibraryKind::Ship, f); });
        // The file of the wrong size stands between two good ones, which shows that a refusal does
        // not end the import.
        QStringList files = writePictures(scene, {{180, 180}, {32, 32}, {180, 180}});
        const QString text = scene.workspace.filePath("notes.bmp");
        // The name ends in .bmp, so the file has to be turned down for its content and not for its
        // extension.
        fixtures::writeTextFile(text.toStdString(), "no bitmap here");
        files << text;
        const std::vector<char> before = fixtures::fileBytes(scene.file());
        scene.prompts.answerNextDialogFiles(files);
        scene.prompts.answerNextQuestion(platform::Answer::No);
        scene.button("Button3")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Format error"));
        // The message gives the actual and the required size. There is a single message, so the
        // text file is not reported in a box as well.
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("b.bmp is 32 x 32; a SHIP picture is 180 x 180"));
        QCOMPARE(scene.status(), QStringLiteral("notes.bmp is neither a PNG nor a BMP picture"));
        QCOMPARE(scene.prompts.questions.size(), 1);
        // A refused file uses up no number: c.bmp gets 20005, right after a.bmp.
        QVERIFY(scene.prompts.questions[0].text.endsWith("a.bmp -> 20004\nc.bmp -> 20005"));
        // With No, both the bytes on disk and the list have to be as before, so the offered
        // numbers must not be written or shown ahead of the answer.
        QCOMPARE(fixtures::fileBytes(scene.file()), before);
        QCOMPARE(fixtures::listCaptions(scene.w()), (QStringList{"20001", "20003"}));
    }

  private:
    // 8-bit bitmaps a.bmp, b.bmp, ... of the sizes, in the workspace.
    static QStringList writePictures(fixtures::WindowScene& scene, const QList<QSize>& sizes) {
        QStringList files;
        for (int i = 0; i < sizes.size(); ++i) {
            // The names run from a.bmp upwards by character code, which gives plain letters for up
            // to 26 sizes. The expected "a.bmp -> ..." lines rely on this order.
            const QString path =
                scene.workspace.filePath(QString(QChar('a' + i)) + QStringLiteral(".bmp"));
            // Adding the index gives each file a colour of its own, so pictures of equal size
            // still differ in content.
            fixtures::write8BitBmp(path.toStdString(), sizes[i].width(), sizes[i].height(),
                                   0x0000FFu + std::uint32_t(i));
            files << path;
        }
        return files;
    }
};

// Generates main() and sets up the application object before the tests run, as widgets cannot be
// created without one.
QTEST_MAIN(OtherFormatWindowTest)
#include "other_format_window_test.moc"
