// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with the program's real library windows: each kind opens in its own window
// class, and the window's first Refresh has run when it is shown.
#include <QAbstractItemView>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>

#include "demo/demo_game.h"
#include "library_windows/library_window.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named_child.h"

using testing_support::named;

using shell_testing::answerChooser;
using shell_testing::ShellFixture;

// Drives the main window as a user would, by button clicks and prepared dialog answers, and checks
// the library windows that result. Each test builds its own ShellFixture, puts the files in place
// where it needs them, and starts the program before it opens anything. The fixture collects the
// messages shown in f.prompts, so a test can count them after each step. The first two tests cover
// opening and creating a library, the last one the export button from its place on screen to its
// closing message.
class RealLibraryWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Morvex 0.72b")); }

    void openShowsTheKindsWindow_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("fileKind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("windowName");  // its objectName
        QTest::addColumn<QString>("caption");
        QTest::newRow("HULL") << 1 << "hull"
                              << "A.DAT"
                              << "TfHULL"
                              << "HULL (A.DAT)";
        // Chosen through the same item as the row above and shown in the same window class; the
        // file kind changes nothing but the caption, which gains the readonly suffix.
        QTest::newRow("HULL by its group, read-only") << 1 << "hull0"
                                                      << "OLD.DAT"
                                                      << "TfHULL"
                                                      << "HULL (OLD.DAT) readonly";
        QTest::newRow("MAP") << 2 << "map"
                             << "B.DAT"
                             << "TfMAP"
                             << "MAP (B.DAT)";
        QTest::newRow("SHIP") << 3 << "ship"
                              << "C.DAT"
                              << "TfSHIP"
                              << "SHIP (C.DAT)";
        QTest::newRow("BATTLE/MISSION") << 4 << "mission"
                                        << "D.DAT"
                                        << "TfMIS"
                                        << "MISSION (D.DAT)";
    }
    void openShowsTheKindsWindow() {
        QFETCH(int, item);
        QFETCH(QString, fileKind);
        QFETCH(QString, name);
        QFETCH(QString, windowName);
        QFETCH(QString, caption);
        ShellFixture f;
        f.prepare(fileKind, QStringLiteral("resdata/") + name);
        f.start();
        f.openThroughTheButton(item, QStringLiteral("resdata/") + name);
        const QList<LibraryWindow*> windows = f.master()->libraryWindows();
        // A failed QCOMPARE returns from the test function, so at(0) is reached with exactly one
        // window in the list.
        QCOMPARE(windows.size(), 1);
        LibraryWindow* window = windows.at(0);
        QCOMPARE(window->objectName(), windowName);
        QCOMPARE(window->libraryPath(), f.resdataFolder() + name);
        QCOMPARE(window->windowTitle(), caption);
        QVERIFY(window->isVisible());
        // Opening has to be silent, which also makes the single message counted after the second
        // attempt belong to that attempt.
        QVERIFY(f.prompts.messages.isEmpty());
        // Its caption still tells the main window that the file is open.
        f.openThroughTheButton(item, QStringLiteral("resdata/") + name);
        // The second open of the same path adds no window and gives one message, with the bare
        // file name in it. The read-only row shows that the caption's suffix doesn't hide the
        // match.
        QCOMPARE(f.master()->libraryWindows().size(), 1);
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages.at(0).text, QStringLiteral("Already opened (") + name + ")");
    }

    void newLibraryOpensEditable() {
        ShellFixture f;
        f.start();
        // The chooser's item and the file name are both set before the click, because the new
        // window is expected as soon as the click returns. Item 1 is HULL, as in the data rows.
        answerChooser(f.windows.chooser, 1);
        f.prompts.answerNextDialog(f.resdataFolder() + QStringLiteral("NEW.DAT"));
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton1"), Qt::LeftButton);
        const QList<LibraryWindow*> windows = f.master()->libraryWindows();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.at(0)->objectName(), QStringLiteral("TfHULL"));
        QCOMPARE(windows.at(0)->windowTitle(), QStringLiteral("HULL (NEW.DAT)"));
        QVERIFY(f.prompts.messages.isEmpty());

        f.master()->mdiArea()->subWindowList().at(0)->close();
        // The window may leave the list only after close() has returned, so this keeps the event
        // loop running until the count is 0 or the wait times out.
        QTRY_COMPARE(f.master()->libraryWindows().size(), 0);
    }

    // Every kind has "Export PNG" in one place, just below "<- Add", whole in the window as the
    // MDI area opens it; it exports the selected pictures and says how many, and where.
    void exportPngHasOnePlaceInEveryKind_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("name");
        QTest::newRow("HULL") << 1 << "HULLDEMO.DAT";
        QTest::newRow("MAP") << 2 << "MAPDEMO.DAT";
        QTest::newRow("SHIP") << 3 << "SHIPDEMO.DAT";
        QTest::newRow("BATTLE/MISSION") << 4 << "MISSDEMO.DAT";
    }
    void exportPngHasOnePlaceInEveryKind() {
        QFETCH(int, item);
        QFETCH(QString, name);
        ShellFixture f;
        QVERIFY(morvex::demo::write_demo_game(f.gameFolder().toStdString()).ok());
        f.start();
        const QString upper = QStringLiteral("Resdata/") + name;
        // The folder's spelling matters on a case-sensitive file system: the capitalised path is
        // used if the file exists there, else the lower-case one.
        f.openThroughTheButton(
            item, QFileInfo::exists(f.path(upper)) ? upper : QStringLiteral("resdata/") + name);
        QCOMPARE(f.master()->libraryWindows().size(), 1);
        LibraryWindow* window = f.master()->libraryWindows().at(0);
        // Positions and pixels are read below, so the main window must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(f.master()));
        auto* add = named<QPushButton>(window, "Button4");
        auto* exportPng = named<QPushButton>(window, "ExportPng");
        // Same left edge and same size as the Add button, 32 pixels lower.
        QCOMPARE(exportPng->geometry(), add->geometry().translated(0, 32));
        // The part of the window above the status bar. With the bar's top at y = 300, it covers
        // rows 0 to 299, so a button reaching into the bar fails the check.
        const QRect above(0, 0, window->width(),
                          named<QStatusBar>(window, "StatusBar1")->geometry().top());
        QVERIFY(above.contains(exportPng->geometry()));
        QVERIFY(exportPng->isVisible());
        // Drawn there: the grab of the subwindow shows the button's text in its place.
        QMdiSubWindow* subWindow = f.master()->mdiArea()->subWindowList().at(0);
        const QImage shot = subWindow->grab().toImage();
        // The grab includes the subwindow's frame and title, so the button's corner is mapped into
        // the subwindow's coordinates before pixels are looked up.
        const QRect inShot(exportPng->mapTo(subWindow, QPoint(0, 0)), exportPng->size());
        QVERIFY(shot.rect().contains(inShot));
        QSet<QRgb> colours;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=
        // in both loops.
        for (int y = inShot.top(); y <= inShot.bottom(); ++y) {
            for (int x = inShot.left(); x <= inShot.right(); ++x) {
                colours.insert(shot.pixel(x, y));
            }
        }
        // A flat area would give one colour, and a face with a plain edge two; drawn text adds
        // more. On failure the count found is printed.
        QVERIFY2(colours.size() > 2, qPrintable(QString::number(colours.size())));

        auto* list = named<QAbstractItemView>(window, "ListView1");
        list->selectAll();
        const int selected = list->model()->rowCount();
        // With everything selected, the row count is the number the message must name. More than
        // one is needed for the plural wording compared below.
        QVERIFY(selected > 1);
        // Drops whatever was shown while opening, so that the one message counted next comes from
        // the export.
        f.forgetPrompts();
        QTest::mouseClick(exportPng, Qt::LeftButton);
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages.at(0).caption, QStringLiteral("Export"));
        // The first arg() fills %1 and the second %2. Nothing stands between %2 and OutPut, so the
        // folder text has to bring its own separator at the end.
        QCOMPARE(f.prompts.messages.at(0).text, QStringLiteral("%1 pictures exported to %2OutPut")
                                                    .arg(selected)
                                                    .arg(f.programFolder()));
    }
};

QTEST_MAIN(RealLibraryWindowsTest)
#include "real_library_windows_test.moc"
