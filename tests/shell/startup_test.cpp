// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the windows made in their order on settled folders, and the stop when there is no
// game folder.
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

#include "game_tools/resdata_editor.h"
#include "shell/about_box.h"
#include "shell/kind_chooser.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "tests/shell/fake_library_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named_child.h"

using testing_support::named;

using shell_testing::writeBytes;
using shell_testing::writeGameExecutable;

// Runs shell::createMorvexWindows on temporary folders and checks the windows, beeps, messages and
// files that result. Every start-up test makes its own ScriptedPrompts and QTemporaryDir before
// the call, then reads the outcome from windows.master: null means start-up stopped, otherwise the
// other windows can be examined. The last test covers shell::programFolderOf, which needs neither
// folders nor windows.
class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this once before the other slots. The window title check further down expects
    // this same text with a space on either side.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Morvex 0.72b")); }

    void noGameFolderStopsTheProgram() {
        // Declared before start-up runs, so that its beeps and messages are recorded here. Locals
        // are destroyed in reverse order: windows first, then their folder, and the prompts last.
        testing_support::ScriptedPrompts prompts;
        QTemporaryDir root;
        const QString programFolder = root.path() + QLatin1Char('/');
        // The null QString stands for a game folder that was not found.
        const shell::MorvexWindows windows = shell::createMorvexWindows(programFolder, QString());
        QVERIFY(!windows.master);
        QVERIFY(!windows.resdataEditor && !windows.preview && !windows.chooser && !windows.about);
        QCOMPARE(prompts.beeps, 1);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, QStringLiteral("XWingAlliance not found"));
        QCOMPARE(prompts.messages.at(0).caption, QStringLiteral("Error"));
        // Nothing was made, and no window is left behind.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
        // The list covers the whole application and includes hidden windows, so a window leaked by
        // another test would fail this too.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void windowsAreMadeAndPlaced() {
        testing_support::ScriptedPrompts prompts;
        QTemporaryDir root;
        const QString programFolder = root.path() + QStringLiteral("/program/");
        const QString gameFolder = root.path() + QStringLiteral("/game/");
        // Only the program folder needs mkpath; writeBytes makes the game folder along with the
        // first file in it.
        QVERIFY(QDir().mkpath(programFolder));
        QVERIFY(writeBytes(gameFolder + QStringLiteral("resdata.txt"), "Resdata\\A.DAT\n"));
        QVERIFY(writeGameExecutable(gameFolder));
        shell::MorvexWindows windows = shell::createMorvexWindows(programFolder, gameFolder);

        MainWindow* master = windows.master.get();
        QVERIFY(master);
        QCOMPARE(master->windowTitle(), QStringLiteral(" Morvex 0.72b "));
        QVERIFY(master->windowState().testFlag(Qt::WindowMaximized));
        QVERIFY(QFileInfo(programFolder + QStringLiteral("OutPut")).isDir());
        QVERIFY(QFileInfo(programFolder + QStringLiteral("Input")).isDir());
        QCOMPARE(prompts.beeps, 0);
        QVERIFY(prompts.messages.isEmpty());

        // The resdata.txt editor is loaded, shown with its whole frame at the right edge of the
        // screen, 80 down.
        ResdataEditor* editor = windows.resdataEditor;
        QVERIFY(editor);
        // The file ends in a line feed, yet one line is expected, not a second empty one.
        QCOMPARE(editor->lines(), QStringList{"Resdata\\A.DAT"});
        QVERIFY(named<QPlainTextEdit>(editor, "Memo1")->isEnabled());
        QVERIFY(editor->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // QRect::right() is left + width - 1, so on a screen 1920 wide starting at 0 both sides
        // are 1919. The frame is compared, not the client area, which would leave the border out.
        QCOMPARE(editor->frameGeometry().right(), screen.right());
        QCOMPARE(editor->frameGeometry().top(), screen.top() + 80);

        // The dialogs exist, hidden, and belong to the main window like the editor.
        QVERIFY(windows.chooser && windows.chooser->isHidden());
        QVERIFY(windows.about && windows.about->isHidden());
        // The raw pointers in MorvexWindows do not own these widgets: as their Qt parent, the main
        // window deletes them, so they must not be used after master is reset. The casts give the
        // braced list a single element type.
        for (QWidget* owned :
             {static_cast<QWidget*>(editor), static_cast<QWidget*>(windows.chooser),
              static_cast<QWidget*>(windows.about)}) {
            QCOMPARE(owned->parentWidget(), master);
        }
        // The craft preview too, hidden; once shown, at the same place, frame included.
        QVERIFY(windows.preview);
        QCOMPARE(windows.preview->parentWidget(), master);
        QVERIFY(windows.preview->isHidden());
        windows.preview->show();
        // The frame size may only be known once the window system has shown the window, so this
        // comparison is retried until it holds or times out.
        QTRY_COMPARE(windows.preview->frameGeometry().right(), screen.right());
        QCOMPARE(windows.preview->frameGeometry().top(), screen.top() + 80);
        // Hidden again so that the first click on SpeedButton7 below has to show it and the second
        // to hide it.
        windows.preview->hide();

        // The main window knows both tool windows: its buttons switch them.
        master->show();
        // The editor is visible since start-up, so one click must hide it.
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton6"), Qt::LeftButton);
        QVERIFY(editor->isHidden());
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton7"), Qt::LeftButton);
        QVERIFY(windows.preview->isVisible());
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton7"), Qt::LeftButton);
        QVERIFY(windows.preview->isHidden());
    }

    void existingWorkingFoldersAreKept() {
        testing_support::ScriptedPrompts prompts;
        QTemporaryDir root;
        const QString programFolder = root.path() + QLatin1Char('/');
        // writeBytes creates OutPut with a file in it, while Input is left out: one working folder
        // exists beforehand and the other has to be made.
        QVERIFY(writeBytes(programFolder + QStringLiteral("OutPut/hull_26000_4700.bmp"), "BM"));
        QVERIFY(writeBytes(programFolder + QStringLiteral("game/resdata.txt"), ""));
        QVERIFY(writeGameExecutable(programFolder + QStringLiteral("game/")));
        shell::MorvexWindows windows =
            shell::createMorvexWindows(programFolder, programFolder + QStringLiteral("game/"));
        QVERIFY(windows.master);
        // The file's survival shows that the folder was neither emptied nor replaced.
        QVERIFY(QFileInfo::exists(programFolder + QStringLiteral("OutPut/hull_26000_4700.bmp")));
        QVERIFY(QFileInfo(programFolder + QStringLiteral("Input")).isDir());
        // An empty resdata.txt is enough to start without a beep; only its absence is signalled,
        // as the next test shows.
        QCOMPARE(prompts.beeps, 0);
    }

    void missingResdataTxtBeepsAtStart() {
        testing_support::ScriptedPrompts prompts;
        QTemporaryDir root;
        const QString folder = root.path() + QLatin1Char('/');
        // A valid executable is needed here, or start-up would stop at the version check and leave
        // no main window to examine.
        QVERIFY(writeGameExecutable(folder));
        shell::MorvexWindows windows = shell::createMorvexWindows(folder, folder);
        QVERIFY(windows.master);
        QCOMPARE(prompts.beeps, 1);
        QVERIFY(prompts.messages.isEmpty());
        // A missing resdata.txt does not stop start-up: the editor is still shown, but its text
        // box is disabled.
        QVERIFY(!named<QPlainTextEdit>(windows.resdataEditor, "Memo1")->isEnabled());
        QVERIFY(windows.resdataEditor->isVisible());
    }

    void gameOfAnotherVersionStopsTheProgram_data() {
        QTest::addColumn<QByteArray>("mark");  // empty: no executable at all
        // Both wrong marks are as long as the accepted "2.02" and differ in one character, here
        // the last digit, in the next row the separator.
        QTest::newRow("2.01") << QByteArray("2.01");
        QTest::newRow("comma") << QByteArray("2,02");
        QTest::newRow("no executable") << QByteArray();
    }
    void gameOfAnotherVersionStopsTheProgram() {
        QFETCH(QByteArray, mark);
        testing_support::ScriptedPrompts prompts;
        QTemporaryDir root;
        const QString folder = root.path() + QLatin1Char('/');
        QVERIFY(writeBytes(folder + QStringLiteral("resdata.txt"), "Resdata\\A.DAT\r\n"));
        if (!mark.isEmpty()) {
            QVERIFY(writeGameExecutable(folder, mark));
        }
        // For the row without an executable this reads "<missing>", so the comparison at the end
        // also proves that none was created.
        const QByteArray exeBefore = shell_testing::readBytes(folder + "xwingalliance.exe");
        const shell::MorvexWindows windows = shell::createMorvexWindows(folder, folder);
        QVERIFY(!windows.master);
        QCOMPARE(prompts.beeps, 1);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, QStringLiteral("Need XWingAlliance 2.02"));
        QCOMPARE(prompts.messages.at(0).caption, QStringLiteral("Bad version"));
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
        QCOMPARE(shell_testing::readBytes(folder + "xwingalliance.exe"), exeBefore);
        // The CR LF must survive too, so a rewrite with other line ends would be noticed.
        QCOMPARE(shell_testing::readBytes(folder + "resdata.txt"),
                 QByteArray("Resdata\\A.DAT\r\n"));
    }

    void programFolderOf_data() {
        QTest::addColumn<QString>("applicationDir");
        QTest::addColumn<QString>("programFolder");
        const QString sep = QDir::separator();
        // Expected folders use the platform's separators and end in exactly one: on Windows this
        // row gives \opt\morvex\, elsewhere /opt/morvex/.
        QTest::newRow("plain") << "/opt/morvex" << QDir::toNativeSeparators("/opt/morvex") + sep;
        QTest::newRow("already ending in the separator")
            << "/opt/morvex/" << QDir::toNativeSeparators("/opt/morvex/");
        // The root is already its own separator, so it must stay "/" and not become "//".
        QTest::newRow("root") << "/" << QDir::toNativeSeparators("/");
    }
    void programFolderOf() {
        QFETCH(QString, applicationDir);
        QFETCH(QString, programFolder);
        QCOMPARE(shell::programFolderOf(applicationDir), programFolder);
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, the code moc generates for it has to be
// included after the class.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
