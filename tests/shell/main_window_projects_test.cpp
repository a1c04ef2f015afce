// SPDX-License-Identifier: GPL-3.0-or-later
// New project and Open project, driven through the main window's real buttons and menu items.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QToolButton>

#include "game_tools/resdata_editor.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named_child.h"

using testing_support::named;

using shell_testing::answerChooser;
using shell_testing::ChooserVisit;
using shell_testing::readBytes;
using shell_testing::ShellFixture;

namespace {

// Five label and pattern pairs, compared as one string, so each space and the order count. Dialogs
// number the pairs from 1: All DAT is 1 and HULLs is 2. Chooser item n therefore goes with filter
// index n + 1 in the tests below, for example item 4 (BATTLE/MISSION) with index 5.
const QString kFilter = QStringLiteral(
    "All DAT|*.dat|HULLs  (hull*.dat)|HULL*.dat|MAPs  (map*.dat)|MAP*.dat|SHIPs  "
    "(ship*.dat)|SHIP*.dat|BATTLE/MISSION (battl/mis*.dat)|MIS*.dat;BATTL*.dat");

// A command other than "new" counts as Open, and a route other than "menu" counts as the toolbar
// button. The answers for the chooser and the file dialog have to be in place before this call,
// because the callers read the results as soon as it returns.
void trigger(MainWindow* master, const QString& command, const QString& via) {
    const bool isNew = command == QLatin1String("new");
    if (via == QLatin1String("menu")) {
        (isNew ? named<QAction>(master, "New1") : named<QAction>(master, "Open1"))->trigger();
    } else {
        QTest::mouseClick(isNew ? named<QToolButton>(master, "SpeedButton1")
                                : named<QToolButton>(master, "SpeedButton2"),
                          Qt::LeftButton);
    }
}

// Gives null for no window and also for two or more, so callers check the pointer before they use
// it, and that check also proves that exactly one library window is open.
FakeLibraryWindow* onlyWindow() {
    return FakeLibraryWindow::alive.size() == 1 ? FakeLibraryWindow::alive.constFirst() : nullptr;
}

}  // namespace

// Each test builds its own ShellFixture as a local, so no folder, window or prompt is carried from
// one data row to the next. A slot whose name ends in _data fills the table for the slot of the
// same name without the ending, and the columns are fetched by name and exact type.
class MainWindowProjectsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this once before the first test, so the application name is set before a
    // fixture creates a main window.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Morvex 0.72b")); }
    // Qt Test runs this after each data row. By then the test function has returned and its local
    // fixture is destroyed, also when a failed check made it return early.
    void cleanup() {
        // Every library window went with the main window.
        QCOMPARE(FakeLibraryWindow::alive.size(), 0);
    }

    // The item is the chooser's choice and the kind is the code given to kind_from_code(). The
    // rows alternate between button and menu, so both routes into New project are taken without
    // doubling the table.
    void newProjectCreatesTheLibraryAndItsWindow_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("filterIndex");
        QTest::newRow("HULL, button") << 1 << "button"
                                      << "HULL_A.DAT" << 1 << "HULL (HULL_A.DAT)" << 2;
        QTest::newRow("MAP, menu") << 2 << "menu"
                                   << "MAP_A.DAT" << 2 << "MAP (MAP_A.DAT)" << 3;
        QTest::newRow("SHIP, button") << 3 << "button"
                                      << "SHIP_A.DAT" << 3 << "SHIP (SHIP_A.DAT)" << 4;
        // The caption says MISSION although the chooser and the filter call this kind
        // BATTLE/MISSION, so a caption cannot be built from the filter label.
        QTest::newRow("BATTLE/MISSION, menu") << 4 << "menu"
                                              << "MIS_A.DAT" << 4 << "MISSION (MIS_A.DAT)" << 5;
    }
    // Follows one New project from the chooser through the file dialog to the file on disk, the
    // library window and the resource index, in the order in which the command reaches them.
    void newProjectCreatesTheLibraryAndItsWindow() {
        QFETCH(int, item);
        QFETCH(QString, via);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, filterIndex);
        ShellFixture f;
        f.start();
        ChooserVisit visit;
        // The visit is filled in while the command runs, so it has to outlive trigger() and is
        // only worth reading after it.
        answerChooser(f.windows.chooser, item, &visit);
        const QString chosen = f.resdataFolder() + name;
        f.prompts.answerNextDialog(chosen);
        trigger(f.master(), QStringLiteral("new"), via);

        QCOMPARE(visit.caption, QStringLiteral("New project"));
        // A failed QCOMPARE returns from the test, so this size check also keeps at(0) within the
        // list.
        QCOMPARE(f.prompts.dialogs.size(), 1);
        const platform::FileDialogRequest& dialog = f.prompts.dialogs.at(0);
        QCOMPARE(dialog.title, QStringLiteral("New DAT file"));
        QCOMPARE(dialog.filter, kFilter);
        QCOMPARE(dialog.filterIndex, filterIndex);
        // The folder is expected without a slash at its end, while resdataFolder() ends with one,
        // as the file name is joined straight to it above.
        QCOMPARE(dialog.initialFolder, f.gameFolder() + QStringLiteral("resdata"));
        QCOMPARE(dialog.fileName, QString());
        QCOMPARE(dialog.defaultSuffix, QStringLiteral("dat"));

        // The result is dereferenced without a check, so the kind column may only hold codes that
        // kind_from_code() knows.
        const auto libraryKind = *morvex::kind_from_code(kind);
        // Reads the file from disk, which shows that New has already written a library of the
        // chosen kind and does not leave that to a later save.
        QVERIFY(morvex::identify_kind(libraryKind, chosen.toStdString()));
        FakeLibraryWindow* window = onlyWindow();
        QVERIFY(window);
        QCOMPARE(window->kind, libraryKind);
        QCOMPARE(window->programFolder, f.programFolder());
        QCOMPARE(window->libraryPath(), chosen);
        // This and the next checks fix an order: the path is set once, the title comes after it,
        // and the single refresh runs when the caption is already in place.
        QCOMPARE(window->pathSettings, 1);
        QVERIFY(!window->titledBeforePath);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->refreshes, 1);
        QCOMPARE(window->captionAtRefresh, caption);
        // The wait cursor has to be on during the refresh and gone after it. An override cursor
        // holds for the whole application, so one left behind would stay over the other windows
        // too.
        QVERIFY(window->waitCursorAtRefresh);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(window->isVisible());
        QCOMPARE(f.master()->libraryWindows(), QList<LibraryWindow*>{window});
        // A parent of this type shows that the library window sits inside the frame's MDI area and
        // is not a window of its own on the desktop.
        QVERIFY(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        QCOMPARE(f.master()->mdiArea()->subWindowList().size(), 1);

        // The resource index line goes into the editor's text; the file waits for Save.
        QCOMPARE(
            f.windows.resdataEditor->lines(),
            (QStringList{QStringLiteral("Resdata\\") + name, QStringLiteral("Resdata\\MAP.DAT")}));
        // This SpeedButton2 is looked up below the resdata editor and is not the main window's
        // Open button of the same name. It is enabled when the editor's text has a change to save.
        QVERIFY(named<QToolButton>(f.windows.resdataEditor, "SpeedButton2")->isEnabled());
        QCOMPARE(readBytes(f.resdataTxt()), QByteArray("Resdata\\MAP.DAT\r\n"));
        QCOMPARE(f.prompts.beeps, 0);
        QVERIFY(f.prompts.messages.isEmpty());
    }

    // The fileKind column tells prepare() what to write, and the item says what the user picks.
    // They are kept apart so that a row can pair a choice with a file whose kind code does not
    // name it.
    void openProjectShowsTheLibrary_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("fileKind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("filterIndex");
        QTest::newRow("HULL, button") << 1 << "button"
                                      << "hull"
                                      << "HULL_A.DAT"
                                      << "HULL (HULL_A.DAT)" << 2;
        QTest::newRow("MAP, menu") << 2 << "menu"
                                   << "map"
                                   << "MAP_A.DAT"
                                   << "MAP (MAP_A.DAT)" << 3;
        QTest::newRow("SHIP, button") << 3 << "button"
                                      << "ship"
                                      << "SHIP_A.DAT"
                                      << "SHIP (SHIP_A.DAT)" << 4;
        QTest::newRow("BATTLE/MISSION, menu") << 4 << "menu"
                                              << "mission"
                                              << "BATTLE_A.DAT"
                                              << "MISSION (BATTLE_A.DAT)" << 5;
        // A library with kind code 0 is still accepted when its groups fit the chosen kind, here
        // and in the MAP row below. The refusal table has the counterparts: MAP groups chosen as
        // HULL, and BATTLE/MISSION groups without their code, are turned down.
        QTest::newRow("HULL item, kind code 0, group 26000") << 1 << "button"
                                                             << "hull0"
                                                             << "OLD_HULL.DAT"
                                                             << "HULL (OLD_HULL.DAT)" << 2;
        QTest::newRow("MAP item, kind code 0, group 14800") << 2 << "button"
                                                            << "map0"
                                                            << "OLD_MAP.DAT"
                                                            << "MAP (OLD_MAP.DAT)" << 3;
        // The caption repeats the file name in the case it has on disk. Only the line for the
        // resource index is put into upper case, and Open does not add one.
        QTest::newRow("lower-case name") << 1 << "button"
                                         << "hull"
                                         << "hull_b.dat"
                                         << "HULL (hull_b.dat)" << 2;
    }
    // Runs the same route as New project, but on a library that exists before the program starts,
    // and then checks that neither the library nor the index was touched.
    void openProjectShowsTheLibrary() {
        QFETCH(int, item);
        QFETCH(QString, via);
        QFETCH(QString, fileKind);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, filterIndex);
        ShellFixture f;
        f.prepare(fileKind, QStringLiteral("resdata/") + name);
        const QString chosen = f.resdataFolder() + name;
        // Taken before the main window exists, so a write at any later point, even during start,
        // would show in the comparison at the end.
        const QByteArray before = readBytes(chosen);
        f.start();
        ChooserVisit visit;
        answerChooser(f.windows.chooser, item, &visit);
        f.prompts.answerNextDialog(chosen);
        trigger(f.master(), QStringLiteral("open"), via);

        QCOMPARE(visit.caption, QStringLiteral("Open project"));
        QCOMPARE(f.prompts.dialogs.size(), 1);
        const platform::FileDialogRequest& dialog = f.prompts.dialogs.at(0);
        QCOMPARE(dialog.title, QStringLiteral("Open DAT file"));
        QCOMPARE(dialog.filter, kFilter);
        QCOMPARE(dialog.filterIndex, filterIndex);
        QCOMPARE(dialog.initialFolder, f.gameFolder() + QStringLiteral("resdata"));
        QCOMPARE(dialog.fileName, QString());
        QCOMPARE(dialog.defaultSuffix, QStringLiteral("dat"));

        FakeLibraryWindow* window = onlyWindow();
        QVERIFY(window);
        QCOMPARE(window->libraryPath(), chosen);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->refreshes, 1);
        QVERIFY(window->waitCursorAtRefresh);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(window->isVisible());
        QCOMPARE(f.prompts.beeps, 0);
        QVERIFY(f.prompts.messages.isEmpty());
        // Opening only reads the file and leaves the resource index alone.
        QCOMPARE(readBytes(chosen), before);
        QCOMPARE(f.windows.resdataEditor->lines(), QStringList{"Resdata\\MAP.DAT"});
        // The button stays disabled because no line was added. This is the opposite of what New
        // project leads to.
        QVERIFY(!named<QToolButton>(f.windows.resdataEditor, "SpeedButton2")->isEnabled());
    }

    // Each refusal leaves the frame as it was, apart from what the message says.
    void refusals_data() {
        // The windows column counts the libraries open after the command, including those from the
        // opened column. A refused second library therefore gives 1, and an accepted one gives 2.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("prepared");  // "kind:path" made before start
        QTest::addColumn<QStringList>("opened");    // "item:path" opened before the command
        QTest::addColumn<QString>("answer");        // path for the file dialog, "" = cancel
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("windows");

        // Item 0 cancels the chooser. A path is supplied all the same, so the 0 in the dialogs
        // column shows that the file dialog was never asked.
        QTest::newRow("new, chooser cancelled")
            << "new" << 0 << QStringList{} << QStringList{} << "resdata/HULL_A.DAT" << 0 << "" << 0;
        QTest::newRow("open, chooser cancelled")
            << "open" << 0 << QStringList{"hull:resdata/HULL_A.DAT"} << QStringList{}
            << "resdata/HULL_A.DAT" << 0 << "" << 0;
        QTest::newRow("new, file dialog cancelled")
            << "new" << 1 << QStringList{} << QStringList{} << "" << 1 << "" << 0;
        QTest::newRow("open, file dialog cancelled")
            << "open" << 1 << QStringList{} << QStringList{} << "" << 1 << "" << 0;
        // The clash goes by file name alone. The open library is in "other" and the new one would
        // be in "resdata", yet New is refused and the window count stays 1.
        QTest::newRow("new, same name open from another folder")
            << "new" << 1 << QStringList{"hullx:other/HULL_A.DAT"}
            << QStringList{"1:other/HULL_A.DAT"} << "resdata/HULL_A.DAT" << 1
            << "Already opened (HULL_A.DAT)" << 1;
        // Here the name and the folder are both the same, so going ahead would replace the file
        // under an open window. The byte comparison in refusals() shows that it was left alone.
        QTest::newRow("new, over the open library itself")
            << "new" << 1 << QStringList{"hullx:resdata/HULL_A.DAT"}
            << QStringList{"1:resdata/HULL_A.DAT"} << "resdata/HULL_A.DAT" << 1
            << "Already opened (HULL_A.DAT)" << 1;
        // The chosen kind plays no part in the clash. The second file is a real MAP library and
        // MAP is chosen, but the open HULL window already holds the name.
        QTest::newRow("open, same name open, other kind chosen")
            << "open" << 2 << QStringList{"hull:resdata/HULL_A.DAT", "map:other/HULL_A.DAT"}
            << QStringList{"1:resdata/HULL_A.DAT"} << "other/HULL_A.DAT" << 1
            << "Already opened (HULL_A.DAT)" << 1;
        // Names are compared with their case, so HULL_A.DAT and hull_a.dat may be open side by
        // side. Two folders are used to let both files exist on a disk that ignores case.
        QTest::newRow("open, same name in other case is no clash")
            << "open" << 1 << QStringList{"hull:resdata/HULL_A.DAT", "hull:other/hull_a.dat"}
            << QStringList{"1:resdata/HULL_A.DAT"} << "other/hull_a.dat" << 1 << "" << 2;
        // XHULL_A.DAT ends with HULL_A.DAT, so a plain search for the name in the open captions
        // would find a false clash. The whole name between the brackets has to match.
        QTest::newRow("open, name inside another caption is no clash")
            << "open" << 1 << QStringList{"hull:resdata/XHULL_A.DAT", "hull:resdata/HULL_A.DAT"}
            << QStringList{"1:resdata/XHULL_A.DAT"} << "resdata/HULL_A.DAT" << 1 << "" << 2;
        // The message column has no space here, so the shown text only has to contain the file
        // name. The rest of the wording is left open.
        QTest::newRow("new, folder gone") << "new" << 1 << QStringList{} << QStringList{}
                                          << "missing/HULL_A.DAT" << 1 << "HULL_A.DAT" << 0;
        QTest::newRow("open, MAP library as HULL")
            << "open" << 1 << QStringList{"map:resdata/MAP_A.DAT"} << QStringList{}
            << "resdata/MAP_A.DAT" << 1 << "Unexpected file format : MAP_A.DAT" << 0;
        QTest::newRow("open, HULL library as BATTLE/MISSION")
            << "open" << 4 << QStringList{"hull:resdata/HULL_A.DAT"} << QStringList{}
            << "resdata/HULL_A.DAT" << 1 << "Unexpected file format : HULL_A.DAT" << 0;
        QTest::newRow("open, BATTLE/MISSION groups without its kind code")
            << "open" << 4 << QStringList{"mission0:resdata/MIS_A.DAT"} << QStringList{}
            << "resdata/MIS_A.DAT" << 1 << "Unexpected file format : MIS_A.DAT" << 0;
        QTest::newRow("open, MAP groups as HULL")
            << "open" << 1 << QStringList{"map0:resdata/MAP_A.DAT"} << QStringList{}
            << "resdata/MAP_A.DAT" << 1 << "Unexpected file format : MAP_A.DAT" << 0;
        QTest::newRow("open, file shorter than a header")
            << "open" << 1 << QStringList{"short:resdata/BAD.DAT"} << QStringList{}
            << "resdata/BAD.DAT" << 1 << "Unexpected file format : BAD.DAT" << 0;
        // The file is never prepared, so the dialog returns a path to nothing. That ends in the
        // same message as a file of the wrong format.
        QTest::newRow("open, file gone after the dialog")
            << "open" << 1 << QStringList{} << QStringList{} << "resdata/GONE.DAT" << 1
            << "Unexpected file format : GONE.DAT" << 0;
    }
    // Builds the files, opens the libraries named in the row, runs one command, and then compares
    // prompts, windows, files and index with the state before it.
    void refusals() {
        QFETCH(QString, command);
        QFETCH(int, item);
        QFETCH(QStringList, prepared);
        QFETCH(QStringList, opened);
        QFETCH(QString, answer);
        QFETCH(int, dialogs);
        QFETCH(QString, message);
        QFETCH(int, windows);
        ShellFixture f;
        QMap<QString, QByteArray> files;
        for (const QString& entry : prepared) {
            const QStringList parts = entry.split(QLatin1Char(':'));
            f.prepare(parts.at(0), parts.at(1));
            // The key is the relative path as written in the table. The answer column uses the
            // same form, which is what makes the contains(answer) test further down work.
            files.insert(parts.at(1), readBytes(f.path(parts.at(1))));
        }
        f.start();
        for (const QString& entry : opened) {
            const QStringList parts = entry.split(QLatin1Char(':'));
            // An entry such as "1:other/HULL_A.DAT" splits into chooser item 1 and the relative
            // path. The separator is a colon, so a path in the table must not contain one.
            f.openThroughTheButton(parts.at(0).toInt(), parts.at(1));
        }
        // Stops the row here if a library from the setup did not open. Otherwise the counts after
        // the command would be blamed on the command.
        QCOMPARE(FakeLibraryWindow::alive.size(), opened.size());
        // Drops the dialogs and messages of the setup, so that the counts below belong to the
        // tested command alone.
        f.forgetPrompts();

        answerChooser(f.windows.chooser, item);
        // An empty answer has to become an empty string and not f.path(""), because an empty
        // string is what stands for cancel in the file dialog.
        f.prompts.answerNextDialog(answer.isEmpty() ? QString() : f.path(answer));
        trigger(f.master(), command, QStringLiteral("button"));

        QCOMPARE(f.prompts.dialogs.size(), dialogs);
        QCOMPARE(FakeLibraryWindow::alive.size(), windows);
        if (message.isEmpty()) {
            QCOMPARE(f.prompts.beeps, 0);
            QVERIFY(f.prompts.messages.isEmpty());
        } else {
            QCOMPARE(f.prompts.beeps, 1);
            QCOMPARE(f.prompts.messages.size(), 1);
            QCOMPARE(f.prompts.messages.at(0).caption, QStringLiteral("Error"));
            // A space in the expected text selects the exact comparison, as for "Already opened
            // (HULL_A.DAT)". A bare name such as "HULL_A.DAT" is only searched for in the message.
            if (message.contains(QLatin1Char(' '))) {
                QCOMPARE(f.prompts.messages.at(0).text, message);
            } else {
                QVERIFY2(f.prompts.messages.at(0).text.contains(message),
                         qPrintable(f.prompts.messages.at(0).text));
            }
        }
        // No file was made or changed, and the resource index is as it was.
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QCOMPARE(readBytes(f.path(it.key())), it.value());
        }
        // Applies when a path was answered, no prepared file has it and no window was added. For
        // "new, chooser cancelled" 0 windows equal 0 opened, so resdata/HULL_A.DAT must not exist.
        // Prepared paths are covered by the byte comparison above.
        if (!answer.isEmpty() && !files.contains(answer) && windows == opened.size()) {
            QVERIFY(!QFileInfo::exists(f.path(answer)));
        }
        QCOMPARE(f.windows.resdataEditor->lines(), QStringList{"Resdata\\MAP.DAT"});
        QVERIFY(!named<QToolButton>(f.windows.resdataEditor, "SpeedButton2")->isEnabled());
    }

    // Uses one chooser for four visits, each starting from what the one before left behind, so the
    // steps depend on their order.
    void chooserRemembersTheLastKind() {
        ShellFixture f;
        f.start();
        ChooserVisit first;
        answerChooser(f.windows.chooser, 3, &first);
        // The file dialog is cancelled, yet the second visit finds item 3. The choice is therefore
        // kept when the chooser is accepted, whether or not a project comes of it.
        f.prompts.answerNextDialog(QString());
        named<QAction>(f.master(), "New1")->trigger();
        QCOMPARE(first.itemOnEntry, 1);
        QCOMPARE(f.prompts.dialogs.size(), 1);
        QCOMPARE(f.prompts.dialogs.at(0).filterIndex, 4);

        ChooserVisit second;
        // With -1 the chooser is accepted as it stands. Filter index 4 then follows from the
        // remembered item 3, and New and Open share that memory.
        answerChooser(f.windows.chooser, -1, &second);
        f.prompts.answerNextDialog(QString());
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton2"), Qt::LeftButton);
        QVERIFY(second.visited);
        QCOMPARE(second.caption, QStringLiteral("Open project"));
        QCOMPARE(second.itemOnEntry, 3);
        QCOMPARE(f.prompts.dialogs.size(), 2);
        QCOMPARE(f.prompts.dialogs.at(1).title, QStringLiteral("Open DAT file"));
        QCOMPARE(f.prompts.dialogs.at(1).filterIndex, 4);

        // A cancelled chooser keeps what was picked in it.
        ChooserVisit third;
        // answerChooser() is not used here, because the item has to be picked before the chooser
        // is cancelled. The timer of 0 waits until the chooser runs its own event loop inside
        // trigger(). Index 1 counts from zero and is item 2.
        QTimer::singleShot(0, f.windows.chooser, [&f] {
            named<QGroupBox>(f.windows.chooser, "RadioGroup1")
                ->findChildren<QRadioButton*>()
                .at(1)
                ->click();
            QTest::keyClick(f.windows.chooser, Qt::Key_Escape);
        });
        named<QAction>(f.master(), "New1")->trigger();
        // Still two dialogs, so Escape did end the command before the file dialog.
        QCOMPARE(f.prompts.dialogs.size(), 2);
        answerChooser(f.windows.chooser, -1, &third);
        named<QAction>(f.master(), "New1")->trigger();
        QCOMPARE(third.itemOnEntry, 2);
        QCOMPARE(f.prompts.dialogs.at(2).filterIndex, 3);
    }

    // The lines column is the editor's text after New. A match ignores case but takes the whole
    // line. Without one, a new line goes on top, made of "Resdata\" and the file name in upper
    // case.
    void resdataLineIsAddedOnce_data() {
        QTest::addColumn<QByteArray>("resdata");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("changed");
        QTest::newRow("no line yet")
            << QByteArray("Resdata\\MAP.DAT\r\n") << "resdata/HULL_A.DAT"
            << QStringList{"Resdata\\HULL_A.DAT", "Resdata\\MAP.DAT"} << true;
        QTest::newRow("same line there")
            << QByteArray("Resdata\\HULL_A.DAT\r\n") << "resdata/HULL_A.DAT"
            << QStringList{"Resdata\\HULL_A.DAT"} << false;
        QTest::newRow("line there in lower case")
            << QByteArray("x\r\nresdata\\hull_a.dat\r\n") << "resdata/HULL_A.DAT"
            << QStringList{"x", "resdata\\hull_a.dat"} << false;
        // The text has no line break at its end and both names differ from it in case, but the
        // line is still found and keeps its own spelling.
        QTest::newRow("line there in mixed case, chosen in lower case")
            << QByteArray("RESDATA\\Hull_A.Dat") << "resdata/hull_a.dat"
            << QStringList{"RESDATA\\Hull_A.Dat"} << false;
        QTest::newRow("a longer line is no match")
            << QByteArray("resdata\\hull_a.dat.bak\r\n") << "resdata/HULL_A.DAT"
            << QStringList{"Resdata\\HULL_A.DAT", "resdata\\hull_a.dat.bak"} << true;
        QTest::newRow("another folder is no match")
            << QByteArray("Other\\HULL_A.DAT\r\n") << "resdata/HULL_A.DAT"
            << QStringList{"Resdata\\HULL_A.DAT", "Other\\HULL_A.DAT"} << true;
        QTest::newRow("lower-case name becomes upper case")
            << QByteArray("Resdata\\MAP.DAT\r\n") << "resdata/hull_b.dat"
            << QStringList{"Resdata\\HULL_B.DAT", "Resdata\\MAP.DAT"} << true;
        // The folder in the line does not follow the folder of the file: a library made in "other"
        // is still entered as Resdata\HULL_C.DAT.
        QTest::newRow("created in another folder")
            << QByteArray("Resdata\\MAP.DAT\r\n") << "other/Hull_C.dat"
            << QStringList{"Resdata\\HULL_C.DAT", "Resdata\\MAP.DAT"} << true;
        // An empty file must count as no lines. If it counted as one empty line, the result would
        // have a blank second line.
        QTest::newRow("empty resdata.txt")
            << QByteArray() << "resdata/HULL_A.DAT" << QStringList{"Resdata\\HULL_A.DAT"} << true;
    }
    void resdataLineIsAddedOnce() {
        QFETCH(QByteArray, resdata);
        QFETCH(QString, answer);
        QFETCH(QStringList, lines);
        QFETCH(bool, changed);
        ShellFixture f;
        // New does not create a missing folder, as the "folder gone" refusal shows, so the folder
        // has to be there for the row that creates a library in it.
        QDir().mkpath(f.path(QStringLiteral("other")));
        f.start(resdata);
        answerChooser(f.windows.chooser, 1);
        f.prompts.answerNextDialog(f.path(answer));
        named<QAction>(f.master(), "New1")->trigger();
        QCOMPARE(FakeLibraryWindow::alive.size(), 1);
        QCOMPARE(f.windows.resdataEditor->lines(), lines);
        QCOMPARE(named<QToolButton>(f.windows.resdataEditor, "SpeedButton2")->isEnabled(), changed);
        // Compared as bytes: the index file stays as the fixture wrote it, with its line breaks,
        // even in the rows where the editor's text changed.
        QCOMPARE(readBytes(f.resdataTxt()), resdata);

        // A second library of another name gets its own line, again at the top.
        answerChooser(f.windows.chooser, 2);
        f.prompts.answerNextDialog(f.resdataFolder() + QStringLiteral("MAP_Z.DAT"));
        named<QAction>(f.master(), "New1")->trigger();
        QCOMPARE(f.windows.resdataEditor->line(0), QStringLiteral("Resdata\\MAP_Z.DAT"));
        // Exactly one line more than before. After the row "same line there", for example, 1 line
        // becomes 2.
        QCOMPARE(f.windows.resdataEditor->lineCount(), lines.size() + 1);
    }

    // The game's library folder is found whatever the case of its name on disk.
    void dialogsStartInTheResdataFolderInAnyCase() {
        ShellFixture f;
        // The rename has to come before start(), so that the program meets only the upper-case
        // folder name when it looks for the folder.
        QVERIFY(QDir().rename(f.resdataFolder(), f.path(QStringLiteral("RESDATA"))));
        f.start();
        answerChooser(f.windows.chooser, 1);
        f.prompts.answerNextDialog(QString());
        named<QAction>(f.master(), "Open1")->trigger();
        QCOMPARE(f.prompts.dialogs.size(), 1);
        QCOMPARE(f.prompts.dialogs.at(0).initialFolder, f.path(QStringLiteral("RESDATA")));
    }

    // The name on disk and the name in the caption part here: the file becomes HULL_B.DAT, while
    // the title keeps hull_b.dat as it was chosen.
    void newFileGetsAnUpperCaseName() {
        ShellFixture f;
        f.start();
        answerChooser(f.windows.chooser, 1);
        const QString chosen = f.resdataFolder() + QStringLiteral("hull_b.dat");
        f.prompts.answerNextDialog(chosen);
        named<QAction>(f.master(), "New1")->trigger();
        const QString created = f.resdataFolder() + QStringLiteral("HULL_B.DAT");
        QVERIFY(morvex::identify_kind(morvex::LibraryKind::Hull, created.toStdString()));
        // The full listing is compared, so a second file in lower case next to the new one would
        // fail the test on a disk that tells the cases apart.
        QCOMPARE(QDir(f.resdataFolder()).entryList(QDir::Files), QStringList{"HULL_B.DAT"});
        FakeLibraryWindow* window = onlyWindow();
        QVERIFY(window);
        // The window gets a path that names the file that was made.
        QVERIFY(QFileInfo(window->libraryPath()).isFile());
        // Canonical paths are empty for a missing file, and two empty ones would be equal, so the
        // isFile() check has to come first.
        QCOMPARE(QFileInfo(window->libraryPath()).canonicalFilePath(),
                 QFileInfo(created).canonicalFilePath());
        QCOMPARE(window->windowTitle(), QStringLiteral("HULL (hull_b.dat)"));
    }

    // An existing file keeps its own spelling and gets new contents. Without such a file the name
    // would be put into upper case, as in the test before.
    void newReplacesAnExistingFileOfThatNameInAnyCase() {
        ShellFixture f;
        f.prepare(QStringLiteral("hullx"), QStringLiteral("resdata/hull_c.dat"));
        f.start();
        // MAP is chosen over a file prepared as a HULL library, so the change of kind proves that
        // the old contents were replaced.
        answerChooser(f.windows.chooser, 2);
        const QString chosen = f.resdataFolder() + QStringLiteral("hull_c.dat");
        f.prompts.answerNextDialog(chosen);
        named<QAction>(f.master(), "New1")->trigger();
        QCOMPARE(QDir(f.resdataFolder()).entryList(QDir::Files), QStringList{"hull_c.dat"});
        QVERIFY(morvex::identify_kind(morvex::LibraryKind::Map, chosen.toStdString()));
        // The size is exact, so bytes of the former library left behind the new contents would be
        // noticed.
        QCOMPARE(QFileInfo(chosen).size(), 58);
        FakeLibraryWindow* window = onlyWindow();
        QVERIFY(window);
        QCOMPARE(window->libraryPath(), chosen);
    }

    void manyWindowsAtOnceAndClosingFreesThem() {
        ShellFixture f;
        f.prepare(QStringLiteral("hull"), QStringLiteral("resdata/A.DAT"));
        f.prepare(QStringLiteral("map"), QStringLiteral("resdata/B.DAT"));
        f.start();
        f.openThroughTheButton(1, QStringLiteral("resdata/A.DAT"));
        f.openThroughTheButton(2, QStringLiteral("resdata/B.DAT"));
        answerChooser(f.windows.chooser, 3);
        f.prompts.answerNextDialog(f.resdataFolder() + QStringLiteral("C.DAT"));
        named<QAction>(f.master(), "New1")->trigger();
        QCOMPARE(FakeLibraryWindow::alive.size(), 3);
        QStringList captions;
        // The windows are expected in the order in which they were opened, with the new library
        // after the two opened ones.
        for (LibraryWindow* window : f.master()->libraryWindows()) {
            captions << window->windowTitle();
        }
        QCOMPARE(captions, (QStringList{"HULL (A.DAT)", "MAP (B.DAT)", "SHIP (C.DAT)"}));

        // The list is in creation order by default, so index 1 is B.DAT. The window is deleted
        // later by the event loop, which is why the count is polled on the next line.
        f.master()->mdiArea()->subWindowList().at(1)->close();
        QTRY_COMPARE(FakeLibraryWindow::alive.size(), 2);
        // Once closed, the name can be opened again.
        f.forgetPrompts();
        f.openThroughTheButton(2, QStringLiteral("resdata/B.DAT"));
        QCOMPARE(FakeLibraryWindow::alive.size(), 3);
        QVERIFY(f.prompts.messages.isEmpty());
    }

    // The check for an open name reads the window titles, so text after the closing bracket must
    // not hide the name in it.
    void readonlyCaptionStillCountsAsOpen() {
        ShellFixture f;
        f.prepare(QStringLiteral("hull0"), QStringLiteral("resdata/OLD.DAT"));
        f.start();
        f.openThroughTheButton(1, QStringLiteral("resdata/OLD.DAT"));
        QCOMPARE(FakeLibraryWindow::alive.size(), 1);
        // The title is set by hand to get the suffix without needing a library that has it.
        FakeLibraryWindow::alive.constFirst()->setWindowTitle(
            QStringLiteral("HULL (OLD.DAT) readonly"));
        f.forgetPrompts();
        f.openThroughTheButton(1, QStringLiteral("resdata/OLD.DAT"));
        QCOMPARE(FakeLibraryWindow::alive.size(), 1);
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages.at(0).text, QStringLiteral("Already opened (OLD.DAT)"));
    }
};

// Supplies main() with a QApplication, which widgets need. The class has Q_OBJECT in a .cpp file,
// so its generated moc code is included after it.
QTEST_MAIN(MainWindowProjectsTest)
#include "main_window_projects_test.moc"
