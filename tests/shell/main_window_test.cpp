// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, toolbar panel, window arrangement, tool window switches, Help,
// About and Exit, driven through the real buttons and menu items.
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

#include "game_tools/resdata_editor.h"
#include "shell/about_box.h"
#include "shell/game_check_window.h"
#include "shell/help_window.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named_child.h"

using testing_support::named;

using shell_testing::ShellFixture;

namespace {

// The texts of a menu's items, "-" for a separator, with the shortcut after a tab.
QStringList itemTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        // Separators are tested first, as they have no text of their own and would otherwise turn
        // up as empty entries.
        if (action->isSeparator()) {
            texts << QStringLiteral("-");
        } else if (action->shortcut().isEmpty()) {
            texts << action->text();
        } else {
            // toString() gives the portable form of the keys, so "&New project...\tCtrl+N" reads
            // the same on each platform and in each language.
            texts << action->text() + QLatin1Char('\t') + action->shortcut().toString();
        }
    }
    return texts;
}

// Opens three libraries in the frame.
void openThree(ShellFixture& f) {
    // The tests rely on this order: A.DAT is window 0 in creation order, and C.DAT, opened last,
    // is the active one.
    const QStringList names{"A.DAT", "B.DAT", "C.DAT"};
    for (const QString& name : names) {
        f.prepare(QStringLiteral("hull"), QStringLiteral("resdata/") + name);
    }
    // The files are written before the program starts, and the libraries are opened after it,
    // because opening goes through the main window's button.
    f.start();
    for (const QString& name : names) {
        f.openThroughTheButton(1, QStringLiteral("resdata/") + name);
    }
    QCOMPARE(f.master()->mdiArea()->subWindowList().size(), 3);
}

// Creation order keeps index n on the n-th library opened, whichever window is active or on top.
// The rectangles are relative to the MDI area's viewport, so they can be compared with its width
// and height.
QList<QRect> subWindowRects(const MainWindow* master) {
    QList<QRect> rects;
    for (const QMdiSubWindow* subWindow :
         master->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        rects << subWindow->geometry();
    }
    return rects;
}

}  // namespace

// The tests share only the list of opened addresses and the handler for file addresses. The main
// window and its folders belong to the ShellFixture in each test.
class MainWindowTest : public QObject {
    Q_OBJECT

  public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it has to stay a
    // slot that takes one QUrl, and the name has to match the string given to setUrlHandler().
    void openFileUrl(const QUrl& url) { openedUrls << url; }

  private:
    // Collects across tests, so a test that reads it clears it first.
    QList<QUrl> openedUrls;

  private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Morvex 0.72b"));
        // Takes over file addresses before the first test, so that Help reports what it would open
        // and no desktop program is started.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFileUrl");
    }
    // The handler refers to this object, so it is taken out again before the object goes.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // The fixture of the finished test is already destroyed here, so a library window still in the
    // list has outlived its main window.
    void cleanup() { QCOMPARE(FakeLibraryWindow::alive.size(), 0); }

    void captionAndMenus() {
        ShellFixture f;
        f.start();
        MainWindow* master = f.master();
        // The title is the application name from initTestCase() with one space on each side.
        QCOMPARE(master->windowTitle(), QStringLiteral(" Morvex 0.72b "));
        QStringList titles;
        for (const QAction* action : master->menuBar()->actions()) {
            titles << action->text();
        }
        QCOMPARE(titles, (QStringList{"&File", "&Window", "&?"}));
        QCOMPARE(itemTexts(named<QMenu>(master, "File1")),
                 (QStringList{"&New project...\tCtrl+N", "&Open project...\tCtrl+O", "-",
                              "&Unpack to folder...", "-", "E&xit\tAlt+F4"}));
        // With no library open, the Window menu ends after its fixed entries, without a separator
        // or a list of windows behind them.
        QCOMPARE(itemTexts(named<QMenu>(master, "Window1")),
                 (QStringList{"&Cascade", "Tile &vert", "Tile &horz", "-", "Check &game folder"}));
        QCOMPARE(itemTexts(named<QMenu>(master, "Help1")),
                 (QStringList{"&Help\tF1", "-", "&About..."}));
        QVERIFY(master->statusBar()->isVisible());
        QCOMPARE(master->statusBar()->currentMessage(), QString());
    }

    // The game folder read as the game reads it; the report in a read-only text window, shown
    // anew by each click.
    void checkGameFolderShowsTheReport() {
        ShellFixture f;
        f.prepare(QStringLiteral("map"), QStringLiteral("resdata/MAP.DAT"));
        f.start("Resdata\\MAP.DAT\r\n\r\nResdata\\GONE.DAT\r\n");
        MainWindow* master = f.master();
        named<QAction>(master, "CheckGameFolder1")->trigger();
        GameCheckWindow* check = master->gameCheckWindow();
        QVERIFY(check);
        QTRY_VERIFY(check->isVisible());
        QVERIFY(named<QPlainTextEdit>(check, "Memo1")->isReadOnly());
        // Dropping empty parts keeps a line break at the end of the report from making
        // lines.last() an empty string.
        const QStringList lines = check->reportText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // At least two lines are needed for the first and the last to be different ones: the error
        // and the totals.
        QVERIFY2(lines.size() >= 2, qPrintable(check->reportText()));
        QCOMPARE(lines.first(),
                 QStringLiteral("error: resdata.txt:2: The game stops reading at the "
                                "empty line 2: the libraries after it are not "
                                "loaded"));
        // Only the number of errors is fixed here. What the line says after it is left open.
        QVERIFY2(lines.last().startsWith(QStringLiteral("1 errors, ")), qPrintable(lines.last()));

        // The index is corrected on disk while the report is still shown, so a second click that
        // only raised the window would keep the old error.
        shell_testing::writeBytes(f.resdataTxt(), "Resdata\\MAP.DAT\r\n");
        named<QAction>(master, "CheckGameFolder1")->trigger();
        // The same window object is used again, so repeated clicks do not pile up report windows.
        QCOMPARE(master->gameCheckWindow(), check);
        QVERIFY2(!check->reportText().contains(QStringLiteral("error:")),
                 qPrintable(check->reportText()));
    }

    // Rectangles are x, y, width and height inside the panel. Buttons in a group are 7 apart, as
    // New ends at 8 + 65 = 73 and Open starts at 80. Groups are 31 apart, as Open ends at 145 and
    // Cascade starts at 176.
    void toolbarPanel_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("New") << 1 << "New" << QRect(8, 6, 65, 22);
        QTest::newRow("Open") << 2 << "Open" << QRect(80, 6, 65, 22);
        QTest::newRow("Cascade") << 3 << "" << QRect(176, 6, 41, 22);
        QTest::newRow("Tile vertically") << 4 << "" << QRect(224, 6, 41, 22);
        QTest::newRow("Tile horizontally") << 5 << "" << QRect(272, 6, 41, 22);
        QTest::newRow("Resdata") << 6 << "Resdata" << QRect(344, 6, 73, 22);
        QTest::newRow("Preview") << 7 << "Preview" << QRect(424, 6, 73, 22);
    }
    // Checks one button for each row, so a moved button fails under its own name and does not hide
    // the others.
    void toolbarPanel() {
        QFETCH(int, button);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        ShellFixture f;
        f.start();
        MainWindow* master = f.master();
        QCOMPARE(named<QFrame>(master, "Panel1")->height(), 33);
        QCOMPARE(named<QFrame>(master, "Panel1")->frameShadow(), QFrame::Sunken);
        const QList<QToolButton*> buttons{
            named<QToolButton>(master, "SpeedButton1"), named<QToolButton>(master, "SpeedButton2"),
            named<QToolButton>(master, "SpeedButton3"), named<QToolButton>(master, "SpeedButton4"),
            named<QToolButton>(master, "SpeedButton5"), named<QToolButton>(master, "SpeedButton6"),
            named<QToolButton>(master, "SpeedButton7")};
        // The column counts from 1 like the object names, and the list counts from 0.
        QToolButton* b = buttons.at(button - 1);
        // The rectangle is relative to the parent, so the parent has to be the panel for the
        // numbers in the table to mean anything.
        QCOMPARE(b->parentWidget(), named<QFrame>(master, "Panel1"));
        QCOMPARE(b->text(), text);
        QCOMPARE(b->geometry(), geometry);
        QVERIFY(!b->icon().isNull());
        // The three arranging buttons have no text and show the icon alone. The others show their
        // text beside the icon.
        QCOMPARE(b->toolButtonStyle(),
                 text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }

    // The button and the menu item have to lead to the same arrangement, so both run through the
    // same checks.
    void tileSideBySide_data() {
        QTest::addColumn<bool>("throughTheMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }
    void tileSideBySide() {
        QFETCH(bool, throughTheMenu);
        ShellFixture f;
        openThree(f);
        MainWindow* master = f.master();
        throughTheMenu
            ? named<QAction>(master, "Tilevert1")->trigger()
            : QTest::mouseClick(named<QToolButton>(master, "SpeedButton4"), Qt::LeftButton);
        // The viewport is the part of the MDI area in which the windows can lie, without the frame
        // around it.
        const QRect area = master->mdiArea()->viewport()->rect();
        const QList<QRect> rects = subWindowRects(master);
        QCOMPARE(rects.size(), 3);
        // Holds where the next window has to start. In an area 900 wide with equal thirds it would
        // go 0, 300, 600 and end at 900. Overlaps and gaps fail at the next window, and unused
        // width fails after the loop.
        int left = 0;
        for (const QRect& r : rects) {
            QCOMPARE(r.top(), 0);
            QCOMPARE(r.height(), area.height());
            QCOMPARE(r.left(), left);
            // QRect::right() is left + width - 1, the last column inside the rectangle, so the
            // neighbour starts one further.
            left = r.right() + 1;
        }
        QCOMPARE(left, area.width());
    }

    void tileOneAboveTheOther_data() {
        QTest::addColumn<bool>("throughTheMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }
    // The same walk as for tiling side by side, turned by a quarter: full width for each window,
    // and tops that follow each other down to the area's height.
    void tileOneAboveTheOther() {
        QFETCH(bool, throughTheMenu);
        ShellFixture f;
        openThree(f);
        MainWindow* master = f.master();
        // One window is maximised first, because such a window would cover the rest if tiling did
        // not bring it back to normal size.
        master->mdiArea()->subWindowList().at(1)->showMaximized();
        throughTheMenu
            ? named<QAction>(master, "Tilehorz1")->trigger()
            : QTest::mouseClick(named<QToolButton>(master, "SpeedButton5"), Qt::LeftButton);
        const QRect area = master->mdiArea()->viewport()->rect();
        const QList<QRect> rects = subWindowRects(master);
        int top = 0;
        for (const QRect& r : rects) {
            QCOMPARE(r.left(), 0);
            QCOMPARE(r.width(), area.width());
            QCOMPARE(r.top(), top);
            // QRect::bottom() is the last row inside the rectangle, so 1 is added, as with right()
            // for the columns.
            top = r.bottom() + 1;
        }
        QCOMPARE(top, area.height());
        // Checked for each window and not just for the one maximised above, since the state could
        // also pass to another when the active window changes.
        for (const QMdiSubWindow* subWindow : master->mdiArea()->subWindowList()) {
            QVERIFY(!subWindow->isMaximized());
        }
    }

    void tilingLeavesMinimisedWindowsAlone() {
        ShellFixture f;
        openThree(f);
        MainWindow* master = f.master();
        // The first library is minimised and keeps its place 0 in creation order, so places 1 and
        // 2 below are the two windows left to tile.
        QMdiSubWindow* minimised = master->mdiArea()->subWindowList(QMdiArea::CreationOrder).at(0);
        minimised->showMinimized();
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton4"), Qt::LeftButton);
        QVERIFY(minimised->isMinimized());
        const QList<QRect> rects = subWindowRects(master);
        // The two others share the full width: one starts at 0 and the other ends at the right
        // edge. A column kept free for the minimised window would break one of these checks.
        QCOMPARE(rects.at(1).left(), 0);
        QCOMPARE(rects.at(2).right() + 1, master->mdiArea()->viewport()->width());
    }

    void cascade_data() {
        QTest::addColumn<bool>("throughTheMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }
    void cascade() {
        QFETCH(bool, throughTheMenu);
        ShellFixture f;
        openThree(f);
        MainWindow* master = f.master();
        // Tiling first puts the windows side by side with their tops at 0. The steps found below
        // must then come from Cascade and not from the places the windows had when they were
        // opened.
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton4"), Qt::LeftButton);
        throughTheMenu
            ? named<QAction>(master, "Cascade1")->trigger()
            : QTest::mouseClick(named<QToolButton>(master, "SpeedButton3"), Qt::LeftButton);
        QList<QPoint> corners;
        for (const QRect& r : subWindowRects(master)) {
            corners << r.topLeft();
        }
        QCOMPARE(corners.size(), 3);
        // Each window steps down and to the right of another one.
        std::sort(corners.begin(), corners.end(),
                  [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
        // Strictly rising values are asked for, so two windows at the same place fail. How wide a
        // step is does not matter.
        QVERIFY(corners.at(0).x() < corners.at(1).x() && corners.at(1).x() < corners.at(2).x());
        QVERIFY(corners.at(0).y() < corners.at(1).y() && corners.at(1).y() < corners.at(2).y());
    }

    void windowMenuListsTheLibraryWindows() {
        ShellFixture f;
        openThree(f);
        MainWindow* master = f.master();
        // The list of windows is built when the menu is about to show. The menu is not opened in
        // this test, so the signal is sent by hand.
        emit named<QMenu>(master, "Window1")->aboutToShow();
        emit named<QMenu>(master, "Window1")->aboutToShow();  // built anew each time, never twice
        QStringList texts = itemTexts(named<QMenu>(master, "Window1"));
        // Places 0 to 4 are the fixed entries, 5 is the separator and 6 to 8 are the windows in
        // the order of opening. The indices below count on this.
        QCOMPARE(texts,
                 (QStringList{"&Cascade", "Tile &vert", "Tile &horz", "-", "Check &game folder",
                              "-", "&1 HULL (A.DAT)", "&2 HULL (B.DAT)", "&3 HULL (C.DAT)"}));
        const QList<QAction*> actions = named<QMenu>(master, "Window1")->actions();
        QVERIFY(actions.at(8)->isChecked());  // the last one opened is active
        QVERIFY(!actions.at(6)->isChecked());

        // The entry for a window activates it, here the first library while the third is the
        // active one.
        actions.at(6)->trigger();
        QCOMPARE(master->mdiArea()->activeSubWindow()->widget()->windowTitle(),
                 QStringLiteral("HULL (A.DAT)"));
        emit named<QMenu>(master, "Window1")->aboutToShow();
        // The actions are asked for again, because the list fetched earlier dates from before the
        // menu was rebuilt.
        QVERIFY(named<QMenu>(master, "Window1")->actions().at(6)->isChecked());

        for (QMdiSubWindow* subWindow : master->mdiArea()->subWindowList()) {
            subWindow->close();
        }
        // Closed windows are deleted by the event loop, so the menu is only looked at once they
        // are gone.
        QTRY_COMPARE(FakeLibraryWindow::alive.size(), 0);
        emit named<QMenu>(master, "Window1")->aboutToShow();
        // The separator in front of the list has to disappear together with the last window.
        QCOMPARE(itemTexts(named<QMenu>(master, "Window1")),
                 (QStringList{"&Cascade", "Tile &vert", "Tile &horz", "-", "Check &game folder"}));
    }

    void resdataButtonShowsAndHidesTheEditor() {
        ShellFixture f;
        f.start();
        ResdataEditor* editor = f.windows.resdataEditor;
        QVERIFY(editor->isVisible());
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton6"), Qt::LeftButton);
        QVERIFY(editor->isHidden());
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton6"), Qt::LeftButton);
        QVERIFY(editor->isVisible());
        // The editor is closed without the button. The next click must show it, so the switch has
        // to go by what is visible and not by a count of its own clicks.
        editor->close();
        QVERIFY(editor->isHidden());
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton6"), Qt::LeftButton);
        QVERIFY(editor->isVisible());
    }

    void previewButtonShowsAndHidesThePreview() {
        ShellFixture f;
        f.start();
        // Declared after the fixture, so it is destroyed first and leaves its parent in time. In
        // the other order the main window would delete a widget that lives on the stack.
        QWidget preview(f.master(), Qt::Tool);
        f.master()->setPreview(&preview);
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton7"), Qt::LeftButton);
        QVERIFY(preview.isVisible());
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton7"), Qt::LeftButton);
        QVERIFY(preview.isHidden());
        // Takes the preview away from the main window before it is destroyed. Without one, a click
        // on the button must be harmless, so the widget stays hidden.
        f.master()->setPreview(nullptr);
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton7"), Qt::LeftButton);
        QVERIFY(preview.isHidden());
    }

    void helpOpensHelpTxtInTheProgramFolder() {
        ShellFixture f;
        // The path is joined without a slash, as programFolder() already ends with one.
        QVERIFY(shell_testing::writeBytes(f.programFolder() + QStringLiteral("Help.txt"),
                                          "Morvex help\r\n"));
        f.start();
        openedUrls.clear();
        named<QAction>(f.master(), "Help2")->trigger();
        // The whole list is compared, so opening the file twice would fail as well.
        QCOMPARE(openedUrls,
                 QList<QUrl>{QUrl::fromLocalFile(f.programFolder() + QStringLiteral("Help.txt"))});
        // The desktop opened it: no window of the program's own, no message.
        QVERIFY(!f.master()->helpWindow());
        QVERIFY(f.prompts.messages.isEmpty());
    }

    // Where the desktop has no program for text files, F1 shows Help.txt in a read-only window
    // of Morvex's own, with Find: Ctrl+F, then Return for the next place, round to the first.
    void helpWithoutADesktopProgramShowsItsOwnWindow() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Puts the handler back however the test ends, also when a failed check returns early. The
        // other tests count on it.
        const auto restoreHandler = qScopeGuard([this] {
            QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFileUrl");
        });
        ShellFixture f;
        QVERIFY(shell_testing::writeBytes(f.programFolder() + QStringLiteral("Help.txt"),
                                          "Morvex help\r\nKeys: F1 Help\r\nThe end\r\n"));
        f.start();
        MainWindow* master = f.master();
        master->activateWindow();
        // A shortcut only works in the active window, and activation arrives later from the window
        // system, so the key has to wait for it.
        QTRY_COMPARE(QApplication::activeWindow(), master);
        QTest::keyClick(master, Qt::Key_F1);
        HelpWindow* help = master->helpWindow();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        auto* text = named<QPlainTextEdit>(help, "Memo1");
        QVERIFY(text->isReadOnly());
        // The line breaks of the file arrive as single \n characters. The positions used for Find
        // below are counted in this text.
        QCOMPARE(text->toPlainText(), QStringLiteral("Morvex help\nKeys: F1 Help\nThe end\n"));

        help->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), help);
        QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
        auto* find = named<QLineEdit>(help, "FindEdit");
        QTRY_VERIFY(find->hasFocus());
        QTest::keyClicks(find, QStringLiteral("help"));
        // "Morvex " has 7 characters, so the first place is 7. The first line with its break has
        // 12, and "Keys: F1 " has 9 more, which gives 21.
        const QList<int> places{7, 21, 7};  // the second place, then round to the first
        for (const int place : places) {
            QTest::keyClick(find, Qt::Key_Return);
            // The text has "help" once and "Help" once, so Find ignores case and the selection is
            // put into lower case before the comparison.
            QCOMPARE(text->textCursor().selectedText().toLower(), QStringLiteral("help"));
            QCOMPARE(text->textCursor().selectionStart(), place);
        }
        // Going round to the first place is not treated as a failure, so no message is shown for
        // it.
        QCOMPARE(named<QLabel>(help, "FindLabel")->text(), QString());
        find->clear();
        QTest::keyClicks(find, QStringLiteral("nowhere"));
        QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(named<QLabel>(help, "FindLabel")->text(), QStringLiteral("Not found"));
        QCOMPARE(text->textCursor().selectionStart(), 7);  // the last place found stays

        // Help again brings the same window back, read anew.
        QVERIFY(shell_testing::writeBytes(f.programFolder() + QStringLiteral("Help.txt"),
                                          "Changed\r\n"));
        // The file was changed while the window still showed the old text. Closing and asking
        // again then proves that the text is read from disk each time.
        help->close();
        named<QAction>(master, "Help2")->trigger();
        // The window is fetched anew in each try, with a check for null first, because the polling
        // starts before the window has to be there.
        QTRY_VERIFY(master->helpWindow() && master->helpWindow()->isVisible());
        QCOMPARE(named<QPlainTextEdit>(master->helpWindow(), "Memo1")->toPlainText(),
                 QStringLiteral("Changed\n"));
        QVERIFY(f.prompts.messages.isEmpty());
    }

    // Without Help.txt, the window says which file it could not read.
    void helpWithoutHelpTxtSaysSo() {
        ShellFixture f;
        f.start();
        openedUrls.clear();
        named<QAction>(f.master(), "Help2")->trigger();
        // The missing file is noticed before the desktop is asked, as no address reaches the
        // handler.
        QVERIFY(openedUrls.isEmpty());
        HelpWindow* help = f.master()->helpWindow();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        const QString shown = named<QPlainTextEdit>(help, "Memo1")->toPlainText();
        // Only the start and the file name are fixed. The path between them depends on the
        // fixture's folder.
        QVERIFY2(shown.startsWith(QStringLiteral("Cannot read ")) &&
                     shown.contains(QStringLiteral("Help.txt")),
                 qPrintable(shown));
    }

    // Closing Morvex with changes in the resdata.txt editor that Save has not written asks
    // first: Save writes them and ends, Discard ends, Cancel (or a Save that fails) stays.
    void closingAsksForUnsavedResdataChanges_data() {
        // The answer -1 means that no question is expected. The Answer values are passed as int so
        // that this extra value fits into the same column.
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        using platform::Answer;
        QTest::newRow("nothing changed: no question") << false << -1 << true << true << false;
        QTest::newRow("Save") << true << int(Answer::Yes) << true << true << true;
        QTest::newRow("Discard") << true << int(Answer::No) << true << true << false;
        QTest::newRow("Cancel") << true << int(Answer::Cancel) << true << false << false;
        // Yes with a file that cannot be written has to end like Cancel: the window stays open and
        // nothing is saved.
        QTest::newRow("Save fails") << true << int(Answer::Yes) << false << false << false;
    }
    // Exit runs once for each row, and question, window, file and messages are then compared with
    // the row.
    void closingAsksForUnsavedResdataChanges() {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, fileWritable);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        ShellFixture f;
        const QByteArray original = "Resdata\\MAP.DAT\r\n";
        f.start(original);
        MainWindow* master = f.master();
        if (changed) {
            // New project puts the new library's line on top of the editor's text, unsaved.
            shell_testing::answerChooser(f.windows.chooser, 1);
            f.prompts.answerNextDialog(f.resdataFolder() + QStringLiteral("NEW.DAT"));
            QTest::mouseClick(named<QToolButton>(master, "SpeedButton1"), Qt::LeftButton);
            // Makes sure that there is a change to ask about. Without it, a missing question later
            // on would have two possible causes.
            QCOMPARE(f.windows.resdataEditor->line(0), QStringLiteral("Resdata\\NEW.DAT"));
        }
        if (!fileWritable) {
            // A folder where the file was cannot be replaced by a file.
            QVERIFY(QFile::remove(f.resdataTxt()));
            QVERIFY(QDir().mkpath(f.resdataTxt()));
        }
        // New project leaves its own dialog behind, which is dropped here. The questions are
        // cleared as well, so the count of 1 below belongs to Exit.
        f.forgetPrompts();
        f.prompts.questions.clear();
        if (answer >= 0) {
            // Queued before Exit, because the question is asked and answered inside trigger().
            f.prompts.answerNextQuestion(platform::Answer(answer));
        }
        bool closedSaid = false;
        connect(master, &MainWindow::closed, this, [&closedSaid] { closedSaid = true; });
        named<QAction>(master, "Exit1")->trigger();
        // The blocked path gets its file back before the checks, so that the comparison of bytes
        // below works for this row as for the others.
        if (!fileWritable) {
            QVERIFY(QDir(f.resdataTxt()).removeRecursively());
            QVERIFY(shell_testing::writeBytes(f.resdataTxt(), original));
        }

        if (changed) {
            QCOMPARE(f.prompts.questions.size(), 1);
            QCOMPARE(f.prompts.questions.at(0).text,
                     QStringLiteral("Save the changes to resdata.txt?"));
        } else {
            QVERIFY(f.prompts.questions.isEmpty());
        }
        // The closed() signal and the hidden window have to agree: both when Exit goes through and
        // neither when it is called off.
        QCOMPARE(closedSaid, closes);
        QCOMPARE(master->isHidden(), closes);
        // A successful Save puts the new line in front of the original bytes. In the other rows
        // the file has to be the same as at the start.
        QCOMPARE(shell_testing::readBytes(f.resdataTxt()),
                 saved ? "Resdata\\NEW.DAT\r\n" + original : original);
        // A failed Save says why and keeps the changes to save later.
        QCOMPARE(f.prompts.messages.size(), fileWritable ? 0 : 1);
        // Staying open is only of use if the changes are still there, so this is checked for
        // Cancel and for the failed Save.
        if (changed && !closes) {
            QVERIFY(f.windows.resdataEditor->hasUnsavedChanges());
        }
    }

    void aboutRunsTheAboutBox() {
        ShellFixture f;
        f.start();
        bool shown = false;
        // trigger() does not return while the box is shown, so the click is queued first and runs
        // in the box's own event loop.
        QTimer::singleShot(0, f.windows.about, [&] {
            // The result is stored and checked later, because a failed QVERIFY in the lambda would
            // leave the lambda but not the test.
            shown = QApplication::activeModalWidget() == f.windows.about;
            QTest::mouseClick(named<QPushButton>(f.windows.about, "Button1"), Qt::LeftButton);
        });
        named<QAction>(f.master(), "About1")->trigger();
        QVERIFY(shown);
        QVERIFY(f.windows.about->isHidden());
    }

    // The Alt keys follow the marked letters in the menus: W from "&Window", then C, V and H from
    // the three arranging items.
    void everyToolbarButtonHasATooltip_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("key");
        QTest::newRow("New") << 1 << "Ctrl+N";
        QTest::newRow("Open") << 2 << "Ctrl+O";
        QTest::newRow("Cascade") << 3 << "Alt+W, C";
        QTest::newRow("Tile vertically") << 4 << "Alt+W, V";
        QTest::newRow("Tile horizontally") << 5 << "Alt+W, H";
        // An empty key is contained in any text, so for Resdata and Preview only the presence of a
        // tooltip is tested.
        QTest::newRow("Resdata") << 6 << "";
        QTest::newRow("Preview") << 7 << "";
    }
    void everyToolbarButtonHasATooltip() {
        QFETCH(int, button);
        QFETCH(QString, key);
        ShellFixture f;
        f.start();
        MainWindow* m = f.master();
        const QList<QToolButton*> buttons{
            named<QToolButton>(m, "SpeedButton1"), named<QToolButton>(m, "SpeedButton2"),
            named<QToolButton>(m, "SpeedButton3"), named<QToolButton>(m, "SpeedButton4"),
            named<QToolButton>(m, "SpeedButton5"), named<QToolButton>(m, "SpeedButton6"),
            named<QToolButton>(m, "SpeedButton7")};
        const QString tip = buttons.at(button - 1)->toolTip();
        QVERIFY(!tip.isEmpty());
        QVERIFY2(tip.contains(key), qPrintable(tip));
    }

    // Ctrl+N and Ctrl+O run New project and Open project: the chooser comes up with its
    // caption.
    void projectKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << "New project";
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "Open project";
    }
    void projectKeys() {
        QFETCH(int, key);
        QFETCH(QString, caption);
        ShellFixture f;
        f.start();
        f.master()->activateWindow();
        // The keys are shortcuts of the main window and would be ignored before it is active.
        QVERIFY(QTest::qWaitForWindowActive(f.master()));
        shell_testing::ChooserVisit visit;
        // Item 0 cancels the chooser, so the test ends there and makes no file and no library
        // window.
        shell_testing::answerChooser(f.windows.chooser, 0, &visit);
        QTest::keyClick(f.master(), Qt::Key(key), Qt::ControlModifier);
        // Without this check, a key that does nothing would only show as a wrong caption.
        QVERIFY(visit.visited);
        QCOMPARE(visit.caption, caption);
    }

    // Ctrl+Tab goes from one library window to the next.
    void ctrlTabActivatesTheNextWindow() {
        ShellFixture f;
        openThree(f);
        MainWindow* master = f.master();
        master->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), master);
        QMdiSubWindow* before = master->mdiArea()->activeSubWindow();
        QVERIFY(before);
        QTest::keyClick(master, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(master->mdiArea()->activeSubWindow() != before);
        // Having no active window would also differ from the one before, so null is ruled out
        // separately.
        QVERIFY(master->mdiArea()->activeSubWindow());
    }

    // F5, Ctrl+E and Ctrl+I run Refresh, Export BMP and Import BMP of the active library window,
    // and of no other.
    void libraryKeysActOnTheActiveWindowOnly() {
        ShellFixture f;
        openThree(f);
        MainWindow* master = f.master();
        master->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), master);
        QMdiSubWindow* first = master->mdiArea()->subWindowList(QMdiArea::CreationOrder).at(0);
        // The library opened last is active after openThree(), so the first one is chosen to show
        // that the keys follow the active window and not the newest.
        master->mdiArea()->setActiveSubWindow(first);
        auto* active = qobject_cast<FakeLibraryWindow*>(first->widget());
        QVERIFY(active);
        // Opening a library already refreshes it once, so the counts are noted here and only the
        // increase is compared.
        QList<int> refreshes;
        for (const FakeLibraryWindow* window : FakeLibraryWindow::alive) {
            refreshes << window->refreshes;
        }

        QTest::keyClick(master, Qt::Key_F5);
        QTest::keyClick(master, Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(master, Qt::Key_I, Qt::ControlModifier);

        // No window is opened or closed in between, so index i still means the same window in both
        // lists.
        for (int i = 0; i < FakeLibraryWindow::alive.size(); ++i) {
            const FakeLibraryWindow* window = FakeLibraryWindow::alive.at(i);
            const bool isActive = window == active;
            QCOMPARE(window->refreshes, refreshes.at(i) + (isActive ? 1 : 0));
            // The list has to hold exactly one entry, so a second export or one of another file
            // type fails, and the other windows must have none.
            QCOMPARE(window->exports,
                     isActive ? QList<morvex::ExportFileType>{morvex::ExportFileType::Bmp}
                              : QList<morvex::ExportFileType>{});
            QCOMPARE(window->imports, isActive ? 1 : 0);
        }
    }

    // File > Unpack to folder... asks the active library window alone, and is disabled while
    // no library window is open.
    void unpackToFolderActsOnTheActiveWindowOnly() {
        // The libraries are opened here and not by openThree(), because the menu also has to be
        // looked at after start and before the first library is open.
        ShellFixture f;
        const QStringList names{"A.DAT", "B.DAT", "C.DAT"};
        for (const QString& name : names) {
            f.prepare(QStringLiteral("hull"), QStringLiteral("resdata/") + name);
        }
        f.start();
        MainWindow* master = f.master();
        auto* fileMenu = named<QMenu>(master, "File1");
        auto* unpack = named<QAction>(master, "UnpackFolder1");
        QCOMPARE(unpack->text(), QStringLiteral("&Unpack to folder..."));
        QVERIFY(fileMenu->actions().contains(unpack));
        // The item is enabled or disabled when the menu is about to show, so the signal is sent by
        // hand before each look at the state.
        QMetaObject::invokeMethod(fileMenu, "aboutToShow");
        QVERIFY(!unpack->isEnabled());

        for (const QString& name : names) {
            f.openThroughTheButton(1, QStringLiteral("resdata/") + name);
        }
        // The middle library is neither the first nor the last one opened, so acting on a fixed
        // end of the list would be noticed.
        QMdiSubWindow* second = master->mdiArea()->subWindowList(QMdiArea::CreationOrder).at(1);
        master->mdiArea()->setActiveSubWindow(second);
        auto* active = qobject_cast<FakeLibraryWindow*>(second->widget());
        QVERIFY(active);
        QMetaObject::invokeMethod(fileMenu, "aboutToShow");
        QVERIFY(unpack->isEnabled());
        unpack->trigger();
        for (const FakeLibraryWindow* window : FakeLibraryWindow::alive) {
            // One unpack for the active window and none for the others. A request that went to the
            // whole frame would give 1 everywhere.
            QCOMPARE(window->unpacks, window == active ? 1 : 0);
        }
    }

    // Exit closes the main window, and that ends the program although the resdata.txt editor
    // and the preview are still shown; the tool windows go with it.
    void exitEndsTheProgram() {
        ShellFixture f;
        openThree(f);
        QVERIFY(f.windows.resdataEditor->isVisible());
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton7"), Qt::LeftButton);
        QVERIFY(f.windows.preview->isVisible());
        bool closedSaid = false;
        connect(f.master(), &MainWindow::closed, this, [&closedSaid] { closedSaid = true; });
        // Queued so that it runs inside exec(). Before that there is no event loop for the exit to
        // end.
        QTimer::singleShot(0, named<QAction>(f.master(), "Exit1"), &QAction::trigger);
        QTimer guard;  // ends the loop with another code if closing did not
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        // Limits the wait to 5 seconds. If closing does not end the loop, exec() returns 99 and
        // the check for 0 fails, where the test would otherwise hang.
        guard.start(5000);
        // Code 0 shows that closing the main window ended the loop, although two tool windows were
        // still shown when Exit ran.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(f.master()->isHidden());
        QVERIFY(closedSaid);
        // The tool windows are checked after the loop has ended, since they have to go along with
        // the main window and not keep the program alive.
        QVERIFY(f.windows.resdataEditor->isHidden());
        QVERIFY(f.windows.preview->isHidden());
    }
};

// Makes the QApplication that the tests use as qApp and for exec(). The moc output follows because
// the class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
