// SPDX-License-Identifier: GPL-3.0-or-later
// SigilmarkWindow driven through its real controls on the offscreen platform.
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "demo/demo_game.h"
#include "demo/demo_wine_prefix.h"
#include "platform/windows_path.h"
#include "rectangles/focus_frame.h"
#include "rectangles/readout_panel.h"
#include "rectangles/sheet_image.h"
#include "rectangles/sigilmark_window.h"
#include "sheet_fixture.h"
#include "tests/support/scripted_prompts.h"

using platform::Answer;
using sigilmark::IconRect;
using sigilmark::SigilmarkWindow;
using sigilmark_testing::makeSheet;
using sigilmark_testing::readBytes;
using sigilmark_testing::saveSheet;
using sigilmark_testing::sheetBmp;
using sigilmark_testing::writeBytes;
using testing_support::ScriptedPrompts;

// Registers IconRect with the metatype system, so that test tables can carry it through
// addColumn<IconRect> and QFETCH. The macro has to stand outside every namespace and ahead of the
// first column that uses the type.
Q_DECLARE_METATYPE(IconRect)

namespace sigilmark {
// How QCOMPARE shows a rectangle.
char* toString(const IconRect& rect) {
    // QCOMPARE releases the returned text with delete[], so it has to be a heap copy made by
    // qstrdup; the Latin-1 bytes themselves die with the temporary at the end of the statement.
    // The function sits in IconRect's own namespace because QCOMPARE finds it by
    // argument-dependent lookup.
    return qstrdup(
        QString::asprintf("(%d, %d, %d, %d)", rect.left, rect.top, rect.right, rect.bottom)
            .toLatin1()
            .constData());
}
}  // namespace sigilmark

namespace {

// The rows are picked by index all through the tests. Row 0 is plain, row 1 has blanks and a tab
// around its fields, row 2 has a blank inside a number, row 3 has too few fields, and row 4 has a
// byte outside ASCII. The lines end in a bare LF, so a rewrite by Apply shows up as CR LF. The
// rectangle is read from the last four fields: row 0 gives (10, 20, 30, 40).
const QByteArray kShiplist =
    "Imperial craft, TIE, tie,1,10,20,30,40\n"
    "  X-Wing , T-65,\tx ,  5 , 6,7 ,8\n"
    "ship,1,2,x y,4\n"
    "1,2,3\n"
    "Caf\xE9,100,50,130,70\n";

// Returns a copy of the sheet with the frame inverted into it. The image comes in by value, so
// writing through bits() detaches it and the caller's picture stays as it was. Inverting twice
// gives the first pixels back, so the same call also removes a frame: the tests apply it to a
// framed sheet to get the bare one.
QImage withFrame(QImage sheet, const IconRect& rect) {
    // The frame code works on 32-bit pixels, so the row length in bytes is divided by 4 to give
    // the stride in pixels. The image must therefore have 4 bytes a pixel.
    sigilmark::invert_focus_frame(reinterpret_cast<std::uint32_t*>(sheet.bits()), sheet.width(),
                                  sheet.height(), sheet.bytesPerLine() / 4, rect);
    return sheet;
}

// Delivers one mouse event straight to a widget and returns when it has been handled, so a check
// can follow on the next line. Positions are in the widget's own coordinates and may lie outside
// it, as a drag beyond the left border of the sheet needs.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at,
               Qt::MouseButton button = Qt::LeftButton) {
    // Qt reports the changed button and the held buttons apart. A move changes no button but holds
    // one, a press does both, and a release changes the button and holds none. Moves sent here
    // report the button as held even with no press before them, so the tests also show that the
    // window goes by its own record of a press.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), changed, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A game folder with an icon sheet and a ship list, and a window that found it.
class Session {
  public:
    // Writes the sheet and the list to disk, then builds the window with a registry text that
    // points into that folder. Neither file is loaded yet: a test does that through openSheet,
    // openList or openBoth. The default sheet of 300 x 200 pixels has room for the rectangles of
    // the default list.
    explicit Session(const QByteArray& shiplist = kShiplist, QSize sheetSize = {300, 200}) {
        QDir(dir.path()).mkpath(QStringLiteral("Frontres/Sigilmarks"));
        sheetPath = dir.filePath(QStringLiteral("Frontres/Sigilmarks/licon.bmp"));
        listPath = dir.filePath(QStringLiteral("shiplist.txt"));
        saveSheet(sheetPath, sheetSize.width(), sheetSize.height());
        writeBytes(listPath, shiplist);
        // Only the last separator is a backslash. The window takes what stands before the
        // program's name as the game folder, as the "value" row of dialogsStartBelowTheGameFolder
        // shows.
        const std::string entry = dir.path().toStdString() + "\\XWingAlliance.exe";
        master = std::make_unique<SigilmarkWindow>(
            platform::RegistryText{platform::RegistryOutcome::Value, entry});
        // The tests click at the positions of list items and compare scroll bar values, which need
        // widgets that have been laid out, so the window is shown before any of them starts.
        master->show();
        exposed = QTest::qWaitForWindowExposed(master.get());
    }

    // Finds a child widget by its object name and type, and gives null if there is none. The tests
    // reach the window's widgets by these names, so renaming an object in the window breaks them
    // at run time and not at compile time.
    template <typename T>
    T* control(const char* name) const {
        return master->findChild<T*>(QString::fromLatin1(name));
    }
    QToolButton* button(int n) const {
        // The bytes made by toLatin1 live until the end of the full expression, which covers the
        // call to control, so passing the bare pointer is fine here.
        return control<QToolButton>(QStringLiteral("SpeedButton%1").arg(n).toLatin1().constData());
    }
    sigilmark::SheetImage* image() const { return control<sigilmark::SheetImage>("Image1"); }
    QListWidget* list() const { return control<QListWidget>("ListBox1"); }
    sigilmark::ReadoutPanel* panel() const { return control<sigilmark::ReadoutPanel>("Panel1"); }
    QString readout() const { return panel()->readout(); }
    QScrollArea* scrollBox() const { return control<QScrollArea>("ScrollBox1"); }

    void click(int n) { QTest::mouseClick(button(n), Qt::LeftButton); }
    // The answer has to be queued before the click, because the dialog is asked for while the
    // click is being handled. An empty path stands for a cancelled dialog. With a change still to
    // apply, the window asks its question first, so a test queues that answer as well.
    void openSheet(const QString& path) {
        prompts.answerNextDialog(path);
        click(3);
    }
    void openList(const QString& path) {
        prompts.answerNextDialog(path);
        click(4);
    }
    void openBoth() {
        openSheet(sheetPath);
        openList(listPath);
    }
    // Selects a row as a user would, with a click in the middle of it. The row is scrolled into
    // view first, since visualItemRect gives viewport coordinates and the click has to land inside
    // the viewport. Modifiers let the same path serve Ctrl+click.
    void selectLine(int row, Qt::KeyboardModifiers modifiers = {}) {
        QListWidgetItem* item = list()->item(row);
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers,
                          list()->visualItemRect(item).center());
    }
    void drawMode() { click(5); }
    void edgeMode() { click(6); }
    // Presses the zoom-in button until the zoom is reached, so it only goes up; a zoom at or below
    // the present one does nothing. A sheet must be loaded, because the button is disabled without
    // one and the loop then has no way to end. Use 2 or 4, the steps above 1.
    void zoomTo(int zoom) {
        while (master->zoomFactor() < zoom) {
            click(1);
        }
    }
    // Mouse on the sheet, in sheet pixels at the current zoom.
    void press(int x, int y) { pressScreen(x * zoom(), y * zoom()); }
    // Multiplying by the zoom hits the upper left screen pixel of the sheet pixel's block. At zoom
    // 2, sheet pixel (10, 30) is sent as screen position (20, 60), and the window divides it back
    // to (10, 30).
    void move(int x, int y) { moveScreen(x * zoom(), y * zoom()); }
    void release(int x, int y) {
        sendMouse(image(), QEvent::MouseButtonRelease, {x * zoom(), y * zoom()});
    }
    // These two take screen pixels as they are, for tests that aim at a place inside a zoomed
    // block, such as 61 or 69 at zoom 2, where the division leaves a remainder.
    void pressScreen(int x, int y) { sendMouse(image(), QEvent::MouseButtonPress, {x, y}); }
    void moveScreen(int x, int y) { sendMouse(image(), QEvent::MouseMove, {x, y}); }
    int zoom() const { return master->zoomFactor(); }

    // Members are destroyed from the last to the first, so the window goes before the prompts it
    // talks to, and the temporary folder with its files goes last. Keep dir and prompts above
    // master.
    QTemporaryDir dir;
    QString sheetPath;
    QString listPath;
    ScriptedPrompts prompts;
    std::unique_ptr<SigilmarkWindow> master;
    bool exposed = false;
};

}  // namespace

// Each test slot builds its own Session or window, so no state passes from one to the next. A slot
// ending in _data fills the table for the slot of the same name, which then runs once for each
// row. The tests act through clicks, keys and mouse events, with answers to dialogs and questions
// queued beforehand. They then compare four views of one state: the rectangle, the readout, the
// sheet's pixels with the inverted frame, and the bytes of the list file.
class SigilmarkWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void startsEmptyWithOnlyTheOpenButtons();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void dialogsStartBelowTheGameFolder_data();
    void dialogsStartBelowTheGameFolder();
    void zoomButtonsStepBetweenOneAndFour();
    void sheetThatCannotBeLoadedShowsAnError();
    void cancelledSheetDialogLeavesTheViewEmpty();
    void openingTheShiplistFillsTheList();
    void shiplistThatCannotBeOpenedLeavesTheListEmpty();
    void selectingALineShowsItsRectangle();
    void lineThatIsNoNumbersShowsTheError();
    void refusedLineCannotBeApplied();
    void listKeepsItsSelection_data();
    void listKeepsItsSelection();
    void clickOnTheSelectedLineKeepsTheChange_data();
    void clickOnTheSelectedLineKeepsTheChange();
    void leavingAChangeAsksFirst_data();
    void leavingAChangeAsksFirst();
    void draggingOverTheLinesKeepsTheChange_data();
    void draggingOverTheLinesKeepsTheChange();
    void lineEndsAsTheGameReadsThem_data();
    void lineEndsAsTheGameReadsThem();
    void damagedSheetsAreRefused_data();
    void damagedSheetsAreRefused();
    void sheetsOfEachDepthShowTheirPixels_data();
    void sheetsOfEachDepthShowTheirPixels();
    void applyWritesInPlaceInAReadOnlyFolder();
    void readoutFollowsTheMouseAndIsNeverClipped();
    void edgesOfARectangleDrawnTowardsTheUpperLeft();
    void unappliedChangeIsAskedFor_data();
    void unappliedChangeIsAskedFor();
    void captionNamesTheShipListAndButtonsHaveTips();
    void findsTheDemoGameThroughItsWinePrefix();
    void mouseDoesNothingWithoutASelectedLine();
    void edgeDragsAtEachZoom_data();
    void edgeDragsAtEachZoom();
    void edgeHitTestAndCursors_data();
    void edgeHitTestAndCursors();
    void drawPressWithoutMoving_data();
    void drawPressWithoutMoving();
    void drawingTowardsTheUpperLeftIsAppliedSo();
    void frameLeavesNoTraceOnTheSheet();
    void openingASheetWithALineSelected();
    void applyRewritesTheWholeFileWithCrLf();
    void applyThatCannotWriteKeepsTheOldFile_data();
    void applyThatCannotWriteKeepsTheOldFile();
    void failedApplyLeavesTheChangeToApply_data();
    void failedApplyLeavesTheChangeToApply();
    void selectingBringsTheRectangleIntoView();
    void sheetFileIsNeverWritten();
};

void SigilmarkWindowTest::startsEmptyWithOnlyTheOpenButtons() {
    Session s;
    QCOMPARE(s.master->windowTitle(), QStringLiteral(" Sigilmark 0.1"));
    // Equal minimum and maximum sizes keep the window from being resized, which the fixed places
    // in controlsSitAtTheirPlaces_data depend on.
    QCOMPARE(s.master->minimumSize(), QSize(649, 473));
    QCOMPARE(s.master->maximumSize(), QSize(649, 473));
    QVERIFY(!(s.master->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(s.master->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The starting text separates its zeros with blanks, while the readout of a rectangle uses
    // commas, so "0 0 0 0" also tells that no rectangle has been shown yet.
    QCOMPARE(s.readout(), QStringLiteral("0 0 0 0"));
    // Before the first sheet the view is 10 x 10 pixels. After a cancelled or refused sheet it is
    // 0 x 0, which other tests check, so the two empty states differ.
    QCOMPARE(s.image()->size(), QSize(10, 10));
    QCOMPARE(s.image()->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(s.master->iconRect(), IconRect{});
    QCOMPARE(s.master->selectedLine(), -1);
    QCOMPARE(s.master->zoomFactor(), 1);
    QVERIFY(s.button(3)->isEnabled());
    QVERIFY(s.button(4)->isEnabled());
    for (int n : {1, 2, 5, 6, 7}) {
        QVERIFY2(!s.button(n)->isEnabled(), qPrintable(QString::number(n)));
    }
    // Edge mode is the mode at the start, even while its button is disabled. Tests that drag edges
    // rely on this and press no mode button first.
    QVERIFY(s.button(6)->isChecked());
    QVERIFY(!s.button(5)->isChecked());
    QCOMPARE(s.button(3)->text(), QStringLiteral("Open LICON"));
    QCOMPARE(s.button(4)->text(), QStringLiteral("Open SHIPLIST"));
    QCOMPARE(s.button(7)->text(), QStringLiteral("Apply"));
    QCOMPARE(s.list()->count(), 0);
}

// The places fit together: the right column starts at 552 and is 89 wide, so it ends at 641, as do
// the button at 600 with its width of 41 and the list with 8 + 633. That leaves a margin of 8 in
// the window's width of 649. Below, 344 + 121 = 465 leaves the same 8 of the height of 473.
void SigilmarkWindowTest::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("ScrollBox1") << "ScrollBox1" << QRect(8, 8, 537, 329);
    QTest::newRow("ListBox1") << "ListBox1" << QRect(8, 344, 633, 121);
    QTest::newRow("SpeedButton3") << "SpeedButton3" << QRect(552, 8, 89, 41);
    QTest::newRow("SpeedButton4") << "SpeedButton4" << QRect(552, 56, 89, 41);
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(552, 128, 41, 41);
    QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(600, 128, 41, 41);
    QTest::newRow("SpeedButton5") << "SpeedButton5" << QRect(552, 176, 41, 41);
    QTest::newRow("SpeedButton6") << "SpeedButton6" << QRect(600, 176, 41, 41);
    QTest::newRow("Panel1") << "Panel1" << QRect(552, 248, 89, 33);
    QTest::newRow("SpeedButton7") << "SpeedButton7" << QRect(552, 288, 89, 49);
}

void SigilmarkWindowTest::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    Session s;
    auto* widget = s.master->findChild<QWidget*>(name);
    QVERIFY(widget);
    // Geometry is relative to the parent, so the numbers of the table are window coordinates only
    // if the control is a direct child of the window.
    QCOMPARE(widget->parentWidget(), s.master.get());
    QCOMPARE(widget->geometry(), place);
    // A button that shows only a picture says what it does.
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->text().isEmpty()) {
        QVERIFY(!button->icon().isNull());
        QVERIFY(!button->toolTip().isEmpty());
    }
}

// Covers the three outcomes of the registry read. A value gives the folder up to and including the
// last backslash, a missing entry gives an empty folder, and a read error falls back to the root
// of drive c. The outcome travels through the table as an int and is cast back by the test.
void SigilmarkWindowTest::dialogsStartBelowTheGameFolder_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("gameFolder");
    QTest::newRow("value") << int(platform::RegistryOutcome::Value)
                           << "C:\\Games\\XWA\\XWingAlliance.exe"
                           << "C:\\Games\\XWA\\";
    QTest::newRow("missing") << int(platform::RegistryOutcome::Missing) << ""
                             << "";
    QTest::newRow("read error") << int(platform::RegistryOutcome::ReadError) << ""
                                << "c:\\";
}

void SigilmarkWindowTest::dialogsStartBelowTheGameFolder() {
    QFETCH(int, outcome);
    QFETCH(QString, entry);
    QFETCH(QString, gameFolder);
    // No answers are queued here: the test only needs the requests that the two clicks leave in
    // prompts.dialogs, in the order of the clicks.
    ScriptedPrompts prompts;
    SigilmarkWindow master(
        platform::RegistryText{platform::RegistryOutcome(outcome), entry.toStdString()});
    QCOMPARE(QString::fromStdString(master.gameFolder()), gameFolder);
    QTest::mouseClick(master.findChild<QToolButton*>("SpeedButton3"), Qt::LeftButton);
    QTest::mouseClick(master.findChild<QToolButton*>("SpeedButton4"), Qt::LeftButton);
    QCOMPARE(prompts.dialogs.size(), 2);

    const platform::FileDialogRequest& sheet = prompts.dialogs.at(0);
    QCOMPARE(sheet.title, QStringLiteral("Open licon"));
    QCOMPARE(sheet.filter, QStringLiteral("licon.bmp|lic*.bmp"));
    QCOMPARE(sheet.fileName, QString());
    // The subfolder is appended even when the game folder is empty, so a missing registry entry
    // still gives the sheet dialog a relative start folder. The list dialog differs: with an empty
    // game folder its start folder stays empty too.
    const std::string sheetFolder = gameFolder.toStdString() + "Frontres\\Sigilmarks\\";
    QCOMPARE(sheet.initialFolder, QString::fromStdString(platform::native_path(sheetFolder)));

    const platform::FileDialogRequest& list = prompts.dialogs.at(1);
    QCOMPARE(list.title, QStringLiteral("Open shiplist"));
    QCOMPARE(list.filter, QStringLiteral("shiplist.txt|shiplist.txt"));
    QCOMPARE(list.fileName, QStringLiteral("shiplist.txt"));
    const QString listFolder =
        gameFolder.isEmpty()
            ? QString()
            : QString::fromStdString(platform::native_path(gameFolder.toStdString()));
    QCOMPARE(list.initialFolder, listFolder);
    QVERIFY(prompts.messages.isEmpty());
}

void SigilmarkWindowTest::zoomButtonsStepBetweenOneAndFour() {
    Session s;
    s.openSheet(s.sheetPath);
    QCOMPARE(s.image()->size(), QSize(300, 200));
    QVERIFY(s.button(1)->isEnabled());
    QVERIFY(!s.button(2)->isEnabled());

    struct Step {
        int button;
        int zoom;
        bool zoomIn;
        bool zoomOut;
    };
    // The steps run in order, each from the zoom the one before it left: 1 to 2 to 4 to 2 to 1.
    // Zoom doubles and halves, so there is no 3, and at either end the button that would go
    // further is disabled.
    const Step steps[] = {
        {1, 2, true, true}, {1, 4, false, true}, {2, 2, true, true}, {2, 1, true, false}};
    for (const Step& step : steps) {
        s.click(step.button);
        QCOMPARE(s.master->zoomFactor(), step.zoom);
        QCOMPARE(s.image()->size(), QSize(300 * step.zoom, 200 * step.zoom));
        QCOMPARE(s.button(1)->isEnabled(), step.zoomIn);
        QCOMPARE(s.button(2)->isEnabled(), step.zoomOut);
    }
    // The sheet is drawn with the nearest pixel: each sheet pixel fills zoom x zoom pixels.
    s.zoomTo(4);
    // The grabbed picture is converted to RGB32 so that its pixels compare directly with those of
    // the sheet. Of the points tested, (299, 199) is the last pixel of the sheet and fills the
    // block from (1196, 796) to (1199, 799), which catches a picture that is cut off by a pixel.
    const QImage shown = s.image()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& sheet = s.image()->sheet();
    for (const QPoint at : {QPoint(0, 0), QPoint(7, 3), QPoint(299, 199)}) {
        for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 4; ++dx) {
                QCOMPARE(shown.pixel(at.x() * 4 + dx, at.y() * 4 + dy), sheet.pixel(at));
            }
        }
    }
    // Opening another sheet starts again at zoom 1.
    s.openSheet(s.sheetPath);
    QCOMPARE(s.master->zoomFactor(), 1);
    QCOMPARE(s.image()->size(), QSize(300, 200));
    QVERIFY(s.button(1)->isEnabled());
    QVERIFY(!s.button(2)->isEnabled());
}

void SigilmarkWindowTest::sheetThatCannotBeLoadedShowsAnError() {
    Session s;
    s.openSheet(s.sheetPath);
    // Zooming in first makes the check of the zoom buttons mean something: with the sheet loaded
    // at zoom 2 both are enabled, and after the failed load both must be disabled.
    s.click(1);
    const QString bad = s.dir.filePath(QStringLiteral("Frontres/Sigilmarks/licon2.bmp"));
    QVERIFY(writeBytes(bad, "BM this is no bitmap at all"));
    s.openSheet(bad);
    QCOMPARE(s.prompts.messages.size(), 1);
    QCOMPARE(s.prompts.messages.at(0).caption, QStringLiteral("Error"));
    QVERIFY2(s.prompts.messages.at(0).text.contains(QDir::toNativeSeparators(bad)),
             qPrintable(s.prompts.messages.at(0).text));
    QCOMPARE(s.prompts.beeps, 1);
    // The sheet shown before does not stay when the new one fails to load. The old picture is
    // dropped, and the view shrinks to nothing.
    QCOMPARE(s.image()->size(), QSize(0, 0));
    QVERIFY(!s.image()->hasSheet());
    QVERIFY(!s.button(1)->isEnabled());
    QVERIFY(!s.button(2)->isEnabled());
}

void SigilmarkWindowTest::cancelledSheetDialogLeavesTheViewEmpty() {
    Session s;
    s.openSheet(s.sheetPath);
    s.click(1);
    // Cancelling is not the same as keeping: the sheet already shown goes away too, but unlike a
    // failed load it brings no message.
    s.openSheet(QString());
    QCOMPARE(s.image()->size(), QSize(0, 0));
    QVERIFY(!s.image()->hasSheet());
    QVERIFY(!s.button(1)->isEnabled());
    QVERIFY(!s.button(2)->isEnabled());
    QVERIFY(s.prompts.messages.isEmpty());
}

void SigilmarkWindowTest::openingTheShiplistFillsTheList() {
    Session s;
    s.openList(s.listPath);
    QCOMPARE(s.list()->count(), 5);
    QCOMPARE(s.list()->item(1)->text(), QStringLiteral("  X-Wing , T-65,\tx ,  5 , 6,7 ,8"));
    // The file holds the single byte E9, and the list shows it as U+00E9. The file is thus read as
    // one byte per character and not as UTF-8, where that byte before a comma would be malformed.
    QCOMPARE(s.list()->item(4)->text(), QStringLiteral("Caf\u00E9,100,50,130,70"));
    QCOMPARE(s.master->shiplistFile(), s.listPath);
    QCOMPARE(s.master->selectedLine(), -1);
    QVERIFY(s.button(5)->isEnabled());
    QVERIFY(s.button(6)->isEnabled());
    // An open list enables the two mode buttons, but Apply waits for a change to a rectangle.
    QVERIFY(!s.button(7)->isEnabled());
    // Opening again empties the list first; a cancelled dialog leaves it empty.
    s.openList(QString());
    QCOMPARE(s.list()->count(), 0);
    QVERIFY(!s.button(5)->isEnabled());
    QVERIFY(!s.button(6)->isEnabled());
}

void SigilmarkWindowTest::shiplistThatCannotBeOpenedLeavesTheListEmpty() {
    Session s;
    s.openList(s.dir.filePath(QStringLiteral("no such folder/shiplist.txt")));
    QCOMPARE(s.list()->count(), 0);
    QVERIFY(!s.button(5)->isEnabled());
    QVERIFY(!s.button(6)->isEnabled());
    // A list file that cannot be opened gives an empty list without a message, while a sheet that
    // cannot be loaded reports an error.
    QVERIFY(s.prompts.messages.isEmpty());
}

void SigilmarkWindowTest::selectingALineShowsItsRectangle() {
    Session s;
    s.openBoth();
    // Taken before a line is selected, so this is the sheet without a frame. Sheets read while a
    // line is shown have the frame's inverted pixels in them.
    const QImage clean = s.image()->sheet();
    s.selectLine(0);
    QCOMPARE(s.master->selectedLine(), 0);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
    // without them the commas in the initializer would split it into several macro arguments.
    QCOMPARE(s.master->iconRect(), (IconRect{10, 20, 30, 40}));
    QCOMPARE(s.readout(), QStringLiteral("10,20,30,40"));
    QVERIFY(s.master->frameShown());
    QCOMPARE(s.image()->sheet(), withFrame(clean, {10, 20, 30, 40}));
    QVERIFY(!s.button(7)->isEnabled());

    // The keyboard selects too; the frame moves to the new line.
    QTest::keyClick(s.list(), Qt::Key_Down);
    QCOMPARE(s.master->selectedLine(), 1);
    QCOMPARE(s.master->iconRect(), (IconRect{5, 6, 7, 8}));
    QCOMPARE(s.readout(), QStringLiteral("5,6,7,8"));
    QCOMPARE(s.image()->sheet(), withFrame(clean, {5, 6, 7, 8}));
    QVERIFY(s.prompts.messages.isEmpty());
}

// Selects two lines that cannot be read, one after the other, starting from a drawn and unapplied
// rectangle. Each gives its own error, and the rectangle and readout of (50, 50, 54, 54) stay as
// the last good values, but the frame goes and Apply is disabled.
void SigilmarkWindowTest::lineThatIsNoNumbersShowsTheError() {
    Session s;
    s.openBoth();
    s.selectLine(0);
    const QImage clean = withFrame(s.image()->sheet(), {10, 20, 30, 40});  // the frame removed
    s.drawMode();
    s.press(50, 50);
    s.release(50, 50);
    QVERIFY(s.button(7)->isEnabled());
    s.prompts.answerNextQuestion(Answer::No);  // the drawn rectangle is dropped

    struct Bad {
        int row;
        QString message;
    };
    // Blanks inside a number are dropped before it is read, so "x y" is reported as 'xy'. The line
    // "1,2,3" has no four fields to take, so the missing one is read as empty and reported as ''.
    for (const Bad& bad : {Bad{2, QStringLiteral("'xy' is not a whole number.")},
                           Bad{3, QStringLiteral("'' is not a whole number.")}}) {
        s.prompts.messages.clear();
        s.selectLine(bad.row);
        QCOMPARE(s.prompts.messages.size(), 1);
        QCOMPARE(s.prompts.messages.at(0).text, bad.message);
        QCOMPARE(s.prompts.messages.at(0).caption, QStringLiteral("Error"));
        QCOMPARE(s.master->selectedLine(), bad.row);
        QVERIFY(!s.master->lineRead());
        QCOMPARE(s.readout(), QStringLiteral("50,50,54,54"));
        // The frame of the line before does not stand for this one.
        QVERIFY(!s.master->frameShown());
        QCOMPARE(s.image()->sheet(), clean);
        QVERIFY(!s.button(7)->isEnabled());
    }
    // Only the step away from the drawn rectangle asks. After the answer No nothing is left to
    // apply, so going from the first bad line to the second asks nothing.
    QCOMPARE(s.prompts.questions.size(), 1);
}

// A refused line is never written: the mouse changes nothing until a line whose rectangle was
// read is selected, so Apply stays disabled and its ship name stays in the file.
void SigilmarkWindowTest::refusedLineCannotBeApplied() {
    Session s;
    s.openBoth();
    const QImage clean = s.image()->sheet();
    s.selectLine(0);
    s.selectLine(3);  // "1,2,3": too few fields
    QCOMPARE(s.prompts.messages.size(), 1);
    // Where the frame of (10, 20, 30, 40) was: its left edge finds nothing now.
    s.move(10, 30);
    // In edge mode the cursor changes only near an edge of a shown frame. The old frame's left
    // edge was at x = 10, so a cross here means that the hit test no longer uses the old
    // rectangle.
    QCOMPARE(s.image()->cursor().shape(), Qt::CrossCursor);
    s.press(10, 30);
    s.move(3, 30);
    s.release(3, 30);
    s.drawMode();
    s.press(60, 60);
    s.move(70, 70);
    s.release(70, 70);
    QVERIFY(!s.button(7)->isEnabled());
    QVERIFY(!s.master->frameShown());
    QCOMPARE(s.image()->sheet(), clean);
    // Apply is disabled, so the click has no effect; the file is read back to prove that it still
    // holds its first bytes, LF line ends included.
    s.click(7);
    QCOMPARE(readBytes(s.listPath), kShiplist);
    QCOMPARE(s.list()->item(3)->text(), QStringLiteral("1,2,3"));

    // A line that is read brings the frame and the mouse back.
    s.selectLine(4);
    QVERIFY(s.master->lineRead());
    QCOMPARE(s.image()->sheet(), withFrame(clean, {100, 50, 130, 70}));
    // Draw mode is still on from above, so one press on a line that was read is enough to make a
    // change and enable Apply.
    s.press(60, 60);
    QVERIFY(s.button(7)->isEnabled());
}

void SigilmarkWindowTest::mouseDoesNothingWithoutASelectedLine() {
    Session s;
    s.openBoth();
    const QImage clean = s.image()->sheet();
    s.drawMode();
    s.press(50, 50);
    s.move(60, 60);
    s.release(60, 60);
    QCOMPARE(s.master->iconRect(), IconRect{});
    QVERIFY(!s.master->frameShown());
    QVERIFY(!s.button(7)->isEnabled());
    QCOMPARE(s.image()->sheet(), clean);
    // Even in draw mode the cursor stays a cross, because the up arrow appears only once the mouse
    // has a line to work on.
    QCOMPARE(s.image()->cursor().shape(), Qt::CrossCursor);
}

// An edge moves by as much as the mouse does, measured in sheet pixels, and so keeps its distance
// from the point where it was grabbed. The right edge at 30, grabbed at 31 and moved to 41, lands
// on 40 and not on 41. The other coordinate of the mouse is ignored, so the rows change it freely.
// Edges may leave the sheet: a left edge dragged to -15 stays -15.
void SigilmarkWindowTest::edgeDragsAtEachZoom_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("pressAt");  // screen pixels
    QTest::addColumn<QPoint>("moveTo");   // screen pixels
    QTest::addColumn<IconRect>("moved");
    // The line's rectangle is (10, 20, 30, 40).
    for (int zoom : {1, 2, 4}) {
        const QByteArray z = QByteArray::number(zoom);
        QTest::newRow("right, zoom " + z)
            << zoom << QPoint(31 * zoom, 30 * zoom) << QPoint(41 * zoom, 35 * zoom)
            << IconRect{10, 20, 40, 40};
        QTest::newRow("left, zoom " + z) << zoom << QPoint(9 * zoom, 25 * zoom)
                                         << QPoint(4 * zoom, 0) << IconRect{5, 20, 30, 40};
        QTest::newRow("top, zoom " + z) << zoom << QPoint(20 * zoom, 21 * zoom)
                                        << QPoint(0, 31 * zoom) << IconRect{10, 30, 30, 40};
        // Presses on the last screen row of the edge's block: at zoom 4 that is 40 * 4 + 3 = 163,
        // which divides back to 40. It shows that the whole block takes hold of the edge at each
        // zoom.
        QTest::newRow("bottom, zoom " + z) << zoom << QPoint(20 * zoom, 40 * zoom + zoom - 1)
                                           << QPoint(0, 100 * zoom) << IconRect{10, 20, 30, 100};
        QTest::newRow("left beyond the sheet, zoom " + z)
            << zoom << QPoint(10 * zoom, 30 * zoom) << QPoint(-15 * zoom, 30 * zoom)
            << IconRect{-15, 20, 30, 40};
        QTest::newRow("inside drags nothing, zoom " + z)
            << zoom << QPoint(20 * zoom, 30 * zoom) << QPoint(50 * zoom, 50 * zoom)
            << IconRect{10, 20, 30, 40};
    }
    // Screen pixels divide by the zoom, truncated towards zero: 9 at zoom 2 is 4.
    QTest::newRow("9 at zoom 2 is 4")
        << 2 << QPoint(61, 60) << QPoint(69, 60) << IconRect{10, 20, 34, 40};
    // This tells truncation from rounding down: -3 / 2 is -1 when cut towards zero but -2 with a
    // floor or a shift. The press at 20 is sheet pixel 10, exactly on the left edge, so the edge
    // takes the mouse's value.
    QTest::newRow("-3 at zoom 2 is -1")
        << 2 << QPoint(20, 60) << QPoint(-3, 60) << IconRect{-1, 20, 30, 40};
}

void SigilmarkWindowTest::edgeDragsAtEachZoom() {
    QFETCH(int, zoom);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, moveTo);
    QFETCH(IconRect, moved);
    Session s;
    s.openBoth();
    s.zoomTo(zoom);
    s.selectLine(0);
    // The line is selected and its frame is on the sheet, so inverting the same frame once more
    // gives the bare sheet to compare with.
    const QImage clean = withFrame(s.image()->sheet(), {10, 20, 30, 40});
    const bool drags = moved != IconRect{10, 20, 30, 40};

    s.pressScreen(pressAt.x(), pressAt.y());
    s.moveScreen(moveTo.x(), moveTo.y());
    QCOMPARE(s.master->iconRect(), moved);
    QCOMPARE(s.button(7)->isEnabled(), drags);
    const QString readout =
        QString::asprintf("%d,%d,%d,%d", moved.left, moved.top, moved.right, moved.bottom);
    QCOMPARE(s.readout(), readout);
    QCOMPARE(s.image()->sheet(), withFrame(clean, moved));

    // After the release, moving the mouse changes nothing.
    sendMouse(s.image(), QEvent::MouseButtonRelease, moveTo);
    // The move still reports the left button as held, so the rectangle stays put only because the
    // window ended the drag on the release.
    s.moveScreen(pressAt.x(), pressAt.y());
    QCOMPARE(s.master->iconRect(), moved);
}

// An edge is caught from one sheet pixel before it to one after it. Where a point is near two
// edges the horizontal test wins: (31, 40) is beside the right edge and on the bottom one, and it
// shows the horizontal cursor. (32, 40) is level with the bottom edge but outside the rectangle's
// width, so it finds nothing.
void SigilmarkWindowTest::edgeHitTestAndCursors_data() {
    QTest::addColumn<QPoint>("at");  // sheet pixels, the rectangle is (10, 20, 30, 40)
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("onEdge");
    QTest::newRow("left") << QPoint(10, 30) << int(Qt::SizeHorCursor) << true;
    QTest::newRow("left - 1") << QPoint(9, 30) << int(Qt::SizeHorCursor) << true;
    QTest::newRow("left + 1") << QPoint(11, 30) << int(Qt::SizeHorCursor) << true;
    QTest::newRow("left - 2") << QPoint(8, 30) << int(Qt::CrossCursor) << false;
    QTest::newRow("right + 1") << QPoint(31, 40) << int(Qt::SizeHorCursor) << true;
    QTest::newRow("right + 2") << QPoint(32, 40) << int(Qt::CrossCursor) << false;
    QTest::newRow("top") << QPoint(20, 19) << int(Qt::SizeVerCursor) << true;
    QTest::newRow("bottom") << QPoint(20, 41) << int(Qt::SizeVerCursor) << true;
    QTest::newRow("bottom + 2") << QPoint(20, 42) << int(Qt::CrossCursor) << false;
    QTest::newRow("inside") << QPoint(20, 30) << int(Qt::CrossCursor) << false;
}

void SigilmarkWindowTest::edgeHitTestAndCursors() {
    QFETCH(QPoint, at);
    QFETCH(int, cursor);
    QFETCH(bool, onEdge);
    Session s;
    s.openBoth();
    // At zoom 2 the reach of one pixel is tested in sheet pixels, not screen pixels: sheet pixel 9
    // is sent as screen pixel 18, two away from the edge at 20, and still catches it.
    s.zoomTo(2);
    s.selectLine(0);
    s.move(at.x(), at.y());
    QCOMPARE(int(s.image()->cursor().shape()), cursor);
    s.press(at.x(), at.y());
    // Moving both coordinates by 3 changes the rectangle whichever edge was caught, so one
    // comparison tells whether the press took hold of anything.
    s.move(at.x() + 3, at.y() + 3);
    QCOMPARE(s.master->iconRect() != (IconRect{10, 20, 30, 40}), onEdge);

    // In draw mode the cursor is the up arrow wherever the mouse is.
    s.release(at.x() + 3, at.y() + 3);
    s.drawMode();
    s.move(at.x(), at.y());
    QCOMPARE(s.image()->cursor().shape(), Qt::UpArrowCursor);
}

// A press in draw mode makes a rectangle of 4 sheet pixels to the right and down at once, before
// any move. The corner is the screen position divided by the zoom without its remainder: at zoom
// 4, 803 / 4 gives 200 and 403 / 4 gives 100, so the rectangle is (200, 100, 204, 104).
void SigilmarkWindowTest::drawPressWithoutMoving_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("screen");
    QTest::addColumn<IconRect>("rect");
    QTest::newRow("zoom 1") << 1 << QPoint(9, 9) << IconRect{9, 9, 13, 13};
    QTest::newRow("zoom 2") << 2 << QPoint(9, 9) << IconRect{4, 4, 8, 8};
    QTest::newRow("zoom 4") << 4 << QPoint(9, 9) << IconRect{2, 2, 6, 6};
    QTest::newRow("zoom 4, far") << 4 << QPoint(803, 403) << IconRect{200, 100, 204, 104};
}

void SigilmarkWindowTest::drawPressWithoutMoving() {
    QFETCH(int, zoom);
    QFETCH(QPoint, screen);
    QFETCH(IconRect, rect);
    Session s;
    s.openBoth();
    s.zoomTo(zoom);
    s.selectLine(0);
    const QImage clean = withFrame(s.image()->sheet(), {10, 20, 30, 40});
    s.drawMode();
    s.pressScreen(screen.x(), screen.y());
    QCOMPARE(s.master->iconRect(), rect);
    QVERIFY(s.button(7)->isEnabled());
    const QString readout =
        QString::asprintf("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    QCOMPARE(s.readout(), readout);
    QCOMPARE(s.image()->sheet(), withFrame(clean, rect));
}

// The press fixes left and top, and the mouse then carries right and bottom wherever it goes.
// Nothing swaps the numbers into order, so left may be greater than right, and Apply writes them
// to the file in that same order.
void SigilmarkWindowTest::drawingTowardsTheUpperLeftIsAppliedSo() {
    Session s;
    s.openBoth();
    s.selectLine(0);
    s.drawMode();
    s.press(20, 20);
    s.move(15, 16);
    s.move(10, 12);
    s.release(10, 12);
    QCOMPARE(s.master->iconRect(), (IconRect{20, 20, 10, 12}));
    s.move(0, 0);
    QCOMPARE(s.master->iconRect(), (IconRect{20, 20, 10, 12}));
    QCOMPARE(s.readout(), QStringLiteral("20,20,10,12"));
    s.click(7);
    QVERIFY(!s.button(7)->isEnabled());
    // Apply fills each number with blanks on the right to three characters, so 20 becomes "20 ".
    // The fields before the rectangle keep their text, blanks included.
    QCOMPARE(s.list()->item(0)->text(),
             QStringLiteral("Imperial craft, TIE, tie,1,20 ,20 ,10 ,12 "));
    QVERIFY(readBytes(s.listPath).startsWith("Imperial craft, TIE, tie,1,20 ,20 ,10 ,12 \r\n"));
}

// The frame is drawn by inverting pixels, so each move has to take the old frame off before it
// puts the new one on, with exactly the same rectangle. One missed step would leave inverted
// pixels behind. Many small moves, edges that cross over and a change of line try this, and the
// sheet must end as the clean one plus a single frame.
void SigilmarkWindowTest::frameLeavesNoTraceOnTheSheet() {
    Session s;
    s.openBoth();
    const QImage clean = s.image()->sheet();
    s.selectLine(0);
    s.press(30, 30);
    for (int x = 31; x < 60; x += 3) {
        s.move(x, 33);
    }
    s.release(59, 33);
    s.prompts.answerNextQuestion(Answer::No);
    s.selectLine(1);
    s.drawMode();
    s.press(100, 100);
    s.move(90, 120);
    s.move(5, 5);
    s.release(5, 5);
    QCOMPARE(s.image()->sheet(), withFrame(clean, {100, 100, 5, 5}));
    // Opening a ship list removes the frame; a cancelled dialog leaves the sheet as loaded.
    s.prompts.answerNextQuestion(Answer::No);
    // The order of the two prompts matters: the question about the unapplied rectangle comes first
    // and is answered No, and only then is the file dialog shown and cancelled.
    s.openList(QString());
    QVERIFY(!s.master->frameShown());
    QCOMPARE(s.image()->sheet(), clean);
}

// Loading a sheet keeps the selected line and its rectangle but shows no frame, since the new
// pixels have none on them. The rest of the test follows from that: edges can be dragged only
// while the frame is shown, a click on the line brings it back, and drawing needs a line that was
// read but no frame.
void SigilmarkWindowTest::openingASheetWithALineSelected() {
    Session s;
    s.openBoth();
    s.selectLine(0);
    s.openSheet(s.sheetPath);
    const QImage clean = s.image()->sheet();
    QVERIFY(!s.master->frameShown());
    QCOMPARE(s.master->selectedLine(), 0);
    QVERIFY(!s.button(7)->isEnabled());

    // Edge mode finds no edge on the new sheet.
    s.move(10, 30);
    QCOMPARE(s.image()->cursor().shape(), Qt::CrossCursor);
    s.press(10, 30);
    s.move(5, 30);
    s.release(5, 30);
    QCOMPARE(s.master->iconRect(), (IconRect{10, 20, 30, 40}));
    QVERIFY(!s.button(7)->isEnabled());
    QCOMPARE(s.image()->sheet(), clean);

    // Clicking the selected line again draws its frame; its edges work again.
    s.selectLine(0);
    QVERIFY(s.master->frameShown());
    QCOMPARE(s.image()->sheet(), withFrame(clean, {10, 20, 30, 40}));
    s.press(10, 30);
    s.move(5, 30);
    s.release(5, 30);
    QCOMPARE(s.master->iconRect(), (IconRect{5, 20, 30, 40}));

    // In draw mode a press starts a new rectangle on a new sheet (the moved edge is dropped).
    s.prompts.answerNextQuestion(Answer::No);
    s.openSheet(s.sheetPath);
    QCOMPARE(s.prompts.questions.size(), 1);
    s.drawMode();
    s.press(70, 80);
    QCOMPARE(s.master->iconRect(), (IconRect{70, 80, 74, 84}));
    // The only frame on the new sheet is that of the new rectangle. Had the press first tried to
    // remove a frame that was not drawn, its inverted pixels would show here.
    QCOMPARE(s.image()->sheet(), withFrame(clean, {70, 80, 74, 84}));
    QVERIFY(s.button(7)->isEnabled());
}

void SigilmarkWindowTest::applyRewritesTheWholeFileWithCrLf() {
    Session s;
    s.openBoth();
    s.selectLine(1);
    s.press(8, 7);  // the right edge of (5, 6, 7, 8)
    s.move(123, 7);
    s.release(123, 7);
    // The edge at 7 was grabbed one pixel to its right, at 8, and keeps that distance: the move to
    // 123 gives 122.
    QCOMPARE(s.master->iconRect(), (IconRect{5, 6, 122, 8}));
    s.click(7);
    const QByteArray expected =
        "Imperial craft, TIE, tie,1,10,20,30,40\r\n"
        "  X-Wing , T-65,\tx ,5  ,6  ,122,8  \r\n"
        "ship,1,2,x y,4\r\n"
        "1,2,3\r\n"
        "Caf\xE9,100,50,130,70\r\n";
    QCOMPARE(readBytes(s.listPath), expected);
    QCOMPARE(s.list()->item(1)->text(), QStringLiteral("  X-Wing , T-65,\tx ,5  ,6  ,122,8  "));
    QVERIFY(s.prompts.messages.isEmpty());
    QVERIFY(!s.button(7)->isEnabled());
}

// Three ways for the write to fail: nowhere to put the file, a folder that holds its name, and
// permissions that forbid it. The last takes the write permission from both the folder and the
// file, because with a read-only folder alone Apply still writes the file in place, as
// applyWritesInPlaceInAReadOnlyFolder shows.
void SigilmarkWindowTest::applyThatCannotWriteKeepsTheOldFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("folder removed") << "folder removed";
    QTest::newRow("a folder in place of the file") << "folder in place";
    QTest::newRow("read-only folder and file") << "read-only folder";
}

void SigilmarkWindowTest::applyThatCannotWriteKeepsTheOldFile() {
    QFETCH(QString, how);
    // The superuser may write whatever the permission bits say, so under root the write would
    // succeed and the row could not test a failure.
    if (how == QLatin1String("read-only folder") && geteuid() == 0) {
        QSKIP("permission bits do not stop the superuser from writing");
    }
    Session s;
    const QString folder = s.dir.filePath(QStringLiteral("lists"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/shiplist.txt");
    QVERIFY(writeBytes(path, kShiplist));
    s.openSheet(s.sheetPath);
    s.openList(path);
    s.selectLine(0);
    s.drawMode();
    s.press(3, 4);

    if (how == QLatin1String("folder removed")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (how == QLatin1String("folder in place")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    } else {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    s.click(7);
    if (how == QLatin1String("read-only folder")) {
        // The folder gets its write permission back before the checks, as a failed check returns
        // at once and the temporary folder could then not be emptied.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readBytes(path), kShiplist);
    } else if (how == QLatin1String("folder in place")) {
        QVERIFY(QFileInfo(path).isDir());
    } else {
        QVERIFY(!QFileInfo::exists(folder));
    }
    QCOMPARE(s.prompts.messages.size(), 1);
    QCOMPARE(s.prompts.messages.at(0).caption, QStringLiteral("Error"));
    QVERIFY2(s.prompts.messages.at(0).text.contains(QDir::toNativeSeparators(path)),
             qPrintable(s.prompts.messages.at(0).text));
    // The list shows what the file holds, and the change is still there to apply.
    QCOMPARE(s.list()->item(0)->text(), QStringLiteral("Imperial craft, TIE, tie,1,10,20,30,40"));
    QVERIFY(s.button(7)->isEnabled());
    QCOMPARE(s.master->iconRect(), (IconRect{3, 4, 7, 8}));
}

// With a change not applied, the mouse dragged over the lines with its button held selects
// none of them, and a press and release on different lines is no click: nothing is asked.
void SigilmarkWindowTest::draggingOverTheLinesKeepsTheChange_data() {
    QTest::addColumn<bool>("fromTheSelectedLine");
    QTest::newRow("from the selected line") << true;
    QTest::newRow("from below the last line") << false;
}

void SigilmarkWindowTest::draggingOverTheLinesKeepsTheChange() {
    QFETCH(bool, fromTheSelectedLine);
    Session s;
    s.openBoth();
    s.selectLine(1);
    s.drawMode();
    s.press(3, 4);
    s.release(3, 4);
    QWidget* lines = s.list()->viewport();
    const QRect last = s.list()->visualItemRect(s.list()->item(s.list()->count() - 1));
    // The second start lies 20 pixels below the last row, on no item, so the drag enters the rows
    // from empty space and passes over the selected row on its way up.
    const QPoint start = fromTheSelectedLine ? s.list()->visualItemRect(s.list()->item(1)).center()
                                             : QPoint(last.center().x(), last.bottom() + 20);
    const QPoint end = s.list()->visualItemRect(s.list()->item(0)).center();
    sendMouse(lines, QEvent::MouseButtonPress, start);
    // The mouse moves up 3 pixels at a time instead of jumping, so that every row on the way gets
    // move events with the button held.
    for (int y = start.y(); y >= end.y(); y -= 3) {
        sendMouse(lines, QEvent::MouseMove, {start.x(), y});
    }
    sendMouse(lines, QEvent::MouseButtonRelease, end);

    QVERIFY(s.prompts.questions.isEmpty());
    // value(0) gives null for an empty selection, and the row of null is -1, so a lost selection
    // fails the comparison instead of stopping the program as first() might.
    QCOMPARE(s.list()->row(s.list()->selectedItems().value(0)), 1);
    QCOMPARE(s.master->selectedLine(), 1);
    QCOMPARE(s.master->iconRect(), (IconRect{3, 4, 7, 8}));
    QVERIFY(s.button(7)->isEnabled());
}

// However Apply fails (the button, or Yes to the question on closing, on another line or on
// Open LICON), the change stays to apply: nothing else happens, the list shows what the file
// holds, and the same step asks again. Once the file can be written, Apply writes the change.
void SigilmarkWindowTest::failedApplyLeavesTheChangeToApply_data() {
    QTest::addColumn<QString>("action");
    for (const char* action : {"Apply", "close", "another line", "Open LICON", "Open SHIPLIST"}) {
        QTest::newRow(action) << QString::fromLatin1(action);
    }
}

// Runs the chosen step twice against a list path that is blocked by a folder, then removes the
// folder and applies for real. The second round proves that the failure left the window in the
// same state as before: it asks again, fails again, and still holds the change.
void SigilmarkWindowTest::failedApplyLeavesTheChangeToApply() {
    QFETCH(QString, action);
    Session s;
    s.openBoth();
    const QImage clean = s.image()->sheet();
    s.selectLine(1);
    s.drawMode();
    s.press(3, 4);
    s.release(3, 4);
    // A folder where the list was: no file can be written there.
    QVERIFY(QFile::remove(s.listPath));
    QVERIFY(QDir().mkdir(s.listPath));
    const QString held = QStringLiteral("  X-Wing , T-65,\tx ,  5 , 6,7 ,8");
    const qsizetype dialogsBefore = s.prompts.dialogs.size();
    // Each branch other than Apply queues the answer Yes before it acts, because the question
    // comes up during the action. For the two Open buttons a dialog answer is queued as well, but
    // the failed Apply stops the step before any dialog is shown.
    const auto act = [&] {
        if (action == QLatin1String("Apply")) {
            s.click(7);
            return;
        }
        s.prompts.answerNextQuestion(Answer::Yes);
        if (action == QLatin1String("close")) {
            s.master->close();
        } else if (action == QLatin1String("another line")) {
            s.selectLine(0);
        } else if (action == QLatin1String("Open LICON")) {
            s.openSheet(s.sheetPath);
        } else {
            s.openList(s.listPath);
        }
    };
    // The Apply button writes without a question, so the number expected is 0 in both rounds; the
    // other steps ask once in each round.
    const int asked = action == QLatin1String("Apply") ? 0 : 1;
    for (int round = 1; round <= 2; ++round) {
        act();
        QCOMPARE(s.prompts.questions.size(), asked * round);
        QCOMPARE(s.prompts.messages.size(), round);
        QCOMPARE(s.prompts.messages.last().caption, QStringLiteral("Error"));
        QVERIFY(s.master->isVisible());
        QCOMPARE(s.list()->count(), 5);
        QCOMPARE(s.list()->item(1)->text(), held);
        QVERIFY(s.button(7)->isEnabled());
        QCOMPARE(s.master->selectedLine(), 1);
        QCOMPARE(s.list()->row(s.list()->selectedItems().value(0)), 1);
        QCOMPARE(s.master->iconRect(), (IconRect{3, 4, 7, 8}));
        QCOMPARE(s.image()->sheet(), withFrame(clean, {3, 4, 7, 8}));
        QCOMPARE(s.prompts.dialogs.size(), dialogsBefore);
        QVERIFY(QFileInfo(s.listPath).isDir());
    }
    s.prompts.dialogs.clear();

    // With the folder gone the path is free, and Apply has to create the file anew. The five lines
    // must therefore come from the window's memory, not from the file it once read. The count of
    // messages stays at 2: one for each failed round and none for this success.
    QVERIFY(QDir().rmdir(s.listPath));
    s.click(7);
    QCOMPARE(s.prompts.messages.size(), 2);
    QVERIFY(!s.button(7)->isEnabled());
    QCOMPARE(s.list()->item(1)->text(), QStringLiteral("  X-Wing , T-65,\tx ,3  ,4  ,7  ,8  "));
    QCOMPARE(readBytes(s.listPath), QByteArray("Imperial craft, TIE, tie,1,10,20,30,40\r\n"
                                               "  X-Wing , T-65,\tx ,3  ,4  ,7  ,8  \r\n"
                                               "ship,1,2,x y,4\r\n"
                                               "1,2,3\r\n"
                                               "Caf\xE9,100,50,130,70\r\n"));
}

void SigilmarkWindowTest::selectingBringsTheRectangleIntoView() {
    // The sheet is larger than the scroll box in both directions, so the view has to scroll. The
    // two rectangles lie near opposite corners, so going from one to the other scrolls both ways.
    Session s(
        "far,900,700,930,730\n"
        "near,10,10,20,20\n",
        {1000, 800});
    s.openBoth();
    QScrollBar* across = s.scrollBox()->horizontalScrollBar();
    QScrollBar* down = s.scrollBox()->verticalScrollBar();
    const int width = s.scrollBox()->viewport()->width();
    const int height = s.scrollBox()->viewport()->height();

    // The marker runs from 8 pixels before the rectangle to its right and bottom edges.
    s.selectLine(0);
    // The view scrolls just far enough to show the right edge: the rectangle's last column is 930,
    // so 931 - width puts it at the border of the view. The other limit, 900 - 8 = 892, would
    // count only in a view too narrow for the whole marker.
    QCOMPARE(across->value(), std::min(931 - width, 892));
    QCOMPARE(down->value(), std::min(731 - height, 692));
    s.selectLine(1);
    // Coming back from the far corner, the start of the marker decides: 10 - 8 = 2.
    QCOMPARE(across->value(), 2);
    QCOMPARE(down->value(), 2);

    // Zooming brings the current rectangle into view at the new size.
    s.selectLine(0);
    s.click(1);
    // At zoom 2 the marker's end doubles to 1862 on a sheet 2000 pixels wide. The comparison with
    // maximum() keeps the expected value within what the scroll bar can reach.
    QCOMPARE(across->value(), std::min(931 * 2 - width, across->maximum()));
    QCOMPARE(down->value(), std::min(731 * 2 - height, down->maximum()));
    QVERIFY(across->maximum() > 0);
}

// The frame is inverted into the sheet held in memory, so this test draws, applies, zooms and
// loads again, and then checks that none of it reached the sheet's file.
void SigilmarkWindowTest::sheetFileIsNeverWritten() {
    Session s;
    const QByteArray before = readBytes(s.sheetPath);
    s.openBoth();
    s.selectLine(0);
    s.drawMode();
    s.press(40, 40);
    s.move(60, 70);
    s.release(60, 70);
    s.click(7);
    s.zoomTo(4);
    s.openSheet(s.sheetPath);
    QCOMPARE(readBytes(s.sheetPath), before);
}

// Once a line is selected it stays selected. A click below the last line or Ctrl+Space keeps
// the line, its frame and an enabled Apply without a question, and Apply then writes the change.
void SigilmarkWindowTest::listKeepsItsSelection_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click below the last line") << "below";
    QTest::newRow("Ctrl+Space on the selected line") << "ctrl space";
}

void SigilmarkWindowTest::listKeepsItsSelection() {
    QFETCH(QString, how);
    Session s;
    s.openBoth();
    s.selectLine(1);
    s.press(8, 7);  // the right edge of (5, 6, 7, 8)
    s.move(20, 7);
    s.release(20, 7);
    QVERIFY(s.button(7)->isEnabled());
    if (how == QLatin1String("below")) {
        const QRect last = s.list()->visualItemRect(s.list()->item(s.list()->count() - 1));
        const QPoint below(last.center().x(), last.bottom() + 20);
        // These two checks guard the test itself: the point has to be inside the viewport and on
        // no row, or the click would select a line or hit nothing at all.
        QVERIFY(below.y() < s.list()->viewport()->height());
        QVERIFY(!s.list()->indexAt(below).isValid());
        QTest::mouseClick(s.list()->viewport(), Qt::LeftButton, {}, below);
    } else {
        // In a plain Qt list Ctrl+Space can switch off the selection of the current row, which
        // would leave a change with no line to belong to.
        QTest::keyClick(s.list(), Qt::Key_Space, Qt::ControlModifier);
    }
    QVERIFY(s.prompts.questions.isEmpty());
    QCOMPARE(s.list()->selectedItems().size(), 1);
    QCOMPARE(s.list()->row(s.list()->selectedItems().constFirst()), 1);
    QCOMPARE(s.master->selectedLine(), 1);
    QVERIFY(s.master->frameShown());
    QCOMPARE(s.master->iconRect(), (IconRect{5, 6, 19, 8}));
    QVERIFY(s.button(7)->isEnabled());
    s.click(7);
    QVERIFY(readBytes(s.listPath).contains("\r\n  X-Wing , T-65,\tx ,5  ,6  ,19 ,8  \r\n"));
}

// A click or a Ctrl+click on the selected line with a change not applied asks whether to apply
// it. The line stays selected and the change stays: applied after Yes, still to apply after No
// or Cancel. Without a change the click reads the line again, without a question.
void SigilmarkWindowTest::clickOnTheSelectedLineKeepsTheChange_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("answer");
    for (const auto& [name, modifiers] : {std::pair{"click", int(Qt::NoModifier)},
                                          std::pair{"Ctrl+click", int(Qt::ControlModifier)}}) {
        const QByteArray a(name);
        QTest::newRow(a + ", Yes") << modifiers << int(Answer::Yes);
        QTest::newRow(a + ", No") << modifiers << int(Answer::No);
        QTest::newRow(a + ", Cancel") << modifiers << int(Answer::Cancel);
    }
}

void SigilmarkWindowTest::clickOnTheSelectedLineKeepsTheChange() {
    QFETCH(int, modifiers);
    QFETCH(int, answer);
    Session s;
    s.openBoth();
    s.selectLine(1);
    const QImage clean = withFrame(s.image()->sheet(), {5, 6, 7, 8});
    s.press(8, 7);  // the right edge of (5, 6, 7, 8)
    s.move(20, 7);
    s.release(20, 7);
    // Queued before the click, since the question is asked while the click is handled.
    s.prompts.answerNextQuestion(Answer(answer));
    s.selectLine(1, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(s.prompts.questions.size(), 1);
    QCOMPARE(s.prompts.questions.at(0).text, QStringLiteral("Apply the changes to line 2?"));
    QCOMPARE(s.prompts.questions.at(0).caption, QStringLiteral("Sigilmark 0.1"));
    QCOMPARE(s.list()->selectedItems().size(), 1);
    QCOMPARE(s.list()->row(s.list()->selectedItems().constFirst()), 1);
    QCOMPARE(s.master->selectedLine(), 1);
    QCOMPARE(s.master->iconRect(), (IconRect{5, 6, 19, 8}));
    QVERIFY(s.master->frameShown());
    QCOMPARE(s.image()->sheet(), withFrame(clean, {5, 6, 19, 8}));
    QCOMPARE(s.readout(), QStringLiteral("5,6,19,8"));
    const bool applied = Answer(answer) == Answer::Yes;
    QCOMPARE(s.button(7)->isEnabled(), !applied);
    // The file is checked for each answer: it holds the new numbers after Yes, and after No or
    // Cancel it does not. The 19 comes from grabbing the right edge at 8, one pixel beside 7, and
    // moving to 20.
    QCOMPARE(readBytes(s.listPath).contains("T-65,\tx ,5  ,6  ,19 ,8  \r\n"), applied);
    QCOMPARE(s.list()->item(1)->text(), applied
                                            ? QStringLiteral("  X-Wing , T-65,\tx ,5  ,6  ,19 ,8  ")
                                            : QStringLiteral("  X-Wing , T-65,\tx ,  5 , 6,7 ,8"));
    QVERIFY(s.prompts.messages.isEmpty());

    // With nothing left to apply, a click reads the line again and asks nothing.
    if (applied) {
        // After Yes the file's own line holds the new numbers, so reading it again gives the same
        // rectangle, now without a change to ask about.
        s.selectLine(1, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(s.prompts.questions.size(), 1);
        QCOMPARE(s.master->iconRect(), (IconRect{5, 6, 19, 8}));
        QVERIFY(!s.button(7)->isEnabled());
    }
}

// Another line chosen with the mouse or the keys, or Open LICON, with a change not applied
// asks whether to apply it. Yes writes it and goes on, No drops it and goes on, Cancel stays
// with the change still to apply.
void SigilmarkWindowTest::leavingAChangeAsksFirst_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    for (const char* action : {"click", "Ctrl+click", "key", "Open LICON"}) {
        const QByteArray a(action);
        const QString name = QString::fromLatin1(action);
        QTest::newRow(a + ", Yes") << name << int(Answer::Yes);
        QTest::newRow(a + ", No") << name << int(Answer::No);
        QTest::newRow(a + ", Cancel") << name << int(Answer::Cancel);
    }
}

void SigilmarkWindowTest::leavingAChangeAsksFirst() {
    QFETCH(QString, action);
    QFETCH(int, answer);
    Session s;
    s.openBoth();
    const QImage clean = s.image()->sheet();
    s.selectLine(1);
    s.drawMode();
    s.press(3, 4);
    s.release(3, 4);
    const qsizetype dialogsBefore = s.prompts.dialogs.size();
    s.prompts.answerNextQuestion(Answer(answer));
    const bool sheet = action == QLatin1String("Open LICON");
    if (sheet) {
        s.openSheet(s.sheetPath);
    } else if (action == QLatin1String("key")) {
        QTest::keyClick(s.list(), Qt::Key_Up);
    } else {
        s.selectLine(0, action == QLatin1String("click") ? Qt::NoModifier : Qt::ControlModifier);
    }

    QCOMPARE(s.prompts.questions.size(), 1);
    QCOMPARE(s.prompts.questions.at(0).text, QStringLiteral("Apply the changes to line 2?"));
    QVERIFY(s.prompts.messages.isEmpty());
    const bool written = Answer(answer) == Answer::Yes;
    const bool goesOn = Answer(answer) != Answer::Cancel;
    QCOMPARE(readBytes(s.listPath).contains("T-65,\tx ,3  ,4  ,7  ,8  \r\n"), written);
    QCOMPARE(s.list()->item(1)->text(), written
                                            ? QStringLiteral("  X-Wing , T-65,\tx ,3  ,4  ,7  ,8  ")
                                            : QStringLiteral("  X-Wing , T-65,\tx ,  5 , 6,7 ,8"));
    QCOMPARE(s.button(7)->isEnabled(), !goesOn);
    if (!goesOn) {
        // Nothing moved: the line, its change and its frame are still there.
        QCOMPARE(s.master->selectedLine(), 1);
        QCOMPARE(s.list()->row(s.list()->selectedItems().value(0)), 1);
        // The list keeps a current row apart from its selected rows. After Cancel both have to be
        // back on row 1, or the next arrow key would start from the wrong line.
        QCOMPARE(s.list()->currentRow(), 1);
        QCOMPARE(s.master->iconRect(), (IconRect{3, 4, 7, 8}));
        QVERIFY(s.master->frameShown());
        QCOMPARE(s.image()->sheet(), withFrame(clean, {3, 4, 7, 8}));
        QCOMPARE(s.prompts.dialogs.size(), dialogsBefore);
        return;
    }
    if (sheet) {
        QCOMPARE(s.prompts.dialogs.size(), dialogsBefore + 1);
        // The line stays selected after the new sheet is loaded, but no frame is drawn on it, so
        // the sheet equals the clean one whatever was answered.
        QCOMPARE(s.image()->sheet(), clean);
        QVERIFY(!s.master->frameShown());
        QCOMPARE(s.master->selectedLine(), 1);
        return;
    }
    QCOMPARE(s.master->selectedLine(), 0);
    QCOMPARE(s.list()->row(s.list()->selectedItems().value(0)), 0);
    QCOMPARE(s.master->iconRect(), (IconRect{10, 20, 30, 40}));
    QCOMPARE(s.image()->sheet(), withFrame(clean, {10, 20, 30, 40}));
    // Back on the line, its numbers are those of the file.
    s.prompts.answerNextQuestion(Answer::Cancel);
    s.selectLine(1);
    QCOMPARE(s.prompts.questions.size(), 1);
    QCOMPARE(s.master->iconRect(), written ? (IconRect{3, 4, 7, 8}) : (IconRect{5, 6, 7, 8}));
}

// The lines as the game reads them: only LF and CR LF end a line. A ship list goes through
// Apply with only the rectangle's bytes changed (and every line ending in CR LF).
void SigilmarkWindowTest::lineEndsAsTheGameReadsThem_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<IconRect>("read");
    QTest::addColumn<QByteArray>("applied");  // after dragging the right edge 10 to the right
    QTest::newRow("CR CR LF line ends")
        << QByteArray("A,1,1,1,2,3\r\r\nB,x,10,20,30,40\r\r\nC,1,1,1,1,1\r\r\n") << 3 << 1
        << IconRect{10, 20, 30, 40}
        << QByteArray("A,1,1,1,2,3\r\r\nB,x,10 ,20 ,40 ,40 \r\r\nC,1,1,1,1,1\r\r\n");
    QTest::newRow("lone CR inside a line")
        << QByteArray("A,1,1,1,2,3\r\nB\rb,x,10,20,30,40\r\nC,1,1,1,1,1\r\n") << 3 << 1
        << IconRect{10, 20, 30, 40}
        << QByteArray("A,1,1,1,2,3\r\nB\rb,x,10 ,20 ,40 ,40 \r\nC,1,1,1,1,1\r\n");
    QTest::newRow("trailing comma")
        << QByteArray("A,1,1,1,2,3\r\nB,x,10,20,30,40,\r\nC,1,1,1,1,1\r\n") << 3 << 1
        << IconRect{10, 20, 30, 40}
        << QByteArray("A,1,1,1,2,3\r\nB,x,10 ,20 ,40 ,40 ,\r\nC,1,1,1,1,1\r\n");
    QTest::newRow("blanks after the last comma, LF ends")
        << QByteArray("A,1,1,1,2,3\nB,x,10,20,30,40,  \nC,1,1,1,1,1") << 3 << 1
        << IconRect{10, 20, 30, 40}
        << QByteArray("A,1,1,1,2,3\r\nB,x,10 ,20 ,40 ,40 ,  \r\nC,1,1,1,1,1\r\n");
}

void SigilmarkWindowTest::lineEndsAsTheGameReadsThem() {
    QFETCH(QByteArray, file);
    QFETCH(int, lines);
    QFETCH(int, row);
    QFETCH(IconRect, read);
    QFETCH(QByteArray, applied);
    Session s(file);
    s.openBoth();
    QCOMPARE(s.list()->count(), lines);
    s.selectLine(row);
    QVERIFY2(s.prompts.messages.isEmpty(), qPrintable(s.prompts.messages.value(0).text));
    QCOMPARE(s.master->iconRect(), read);
    // The press is exactly on the right edge and 5 pixels below the top, away from the upper and
    // lower edges, so the edge takes the mouse's position with no offset.
    s.press(read.right, read.top + 5);
    s.move(read.right + 10, read.top + 5);
    s.release(read.right + 10, read.top + 5);
    s.click(7);
    QCOMPARE(readBytes(s.listPath), applied);
    QCOMPARE(s.list()->count(), lines);
}

// Writes a little-endian 32-bit value into BMP bytes.
static void putU32(QByteArray& bytes, int at, std::uint32_t value) {
    // The lowest byte goes first whatever the byte order of the machine. The four bytes from at
    // onward must already exist, since writing through the index does not lengthen the array.
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char(value >> (8 * i));
    }
}

// A damaged, cut short or oversized sheet is refused with its reason; the view stays empty.
void SigilmarkWindowTest::damagedSheetsAreRefused_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    // A well-formed sheet that several rows below copy and then damage in one place, so that the
    // reason reported can come only from that place.
    const QByteArray real = sheetBmp(640, 480, 8);
    QTest::newRow("first 5000 bytes of a sheet")
        << real.left(5000) << QStringLiteral("its pixels end early");
    // A row of 300 pixels of 3 bytes takes 900 bytes, so cutting 700 leaves less than one row
    // missing. Even the last row has to be complete.
    QTest::newRow("24-bit sheet cut short")
        << sheetBmp(300, 200, 24).chopped(700) << QStringLiteral("its pixels end early");
    QTest::newRow("32-bit sheet cut short")
        << sheetBmp(300, 200, 32).left(60000) << QStringLiteral("its pixels end early");
    QByteArray badHeader = real;
    badHeader[14] = 20;  // a header of 20 bytes
    QTest::newRow("bad header") << badHeader << QStringLiteral("its header is of an unknown kind");
    // Text where the header size should be.
    QTest::newRow("no bitmap") << QByteArray("BM this is no bitmap at all")
                               << QStringLiteral("its header is of an unknown kind");
    QTest::newRow("empty file") << QByteArray()
                                << QStringLiteral("it does not start with a BMP header");
    QByteArray huge = sheetBmp(8, 8, 24);
    // Only the size in the header changes, while the file keeps the pixels of an 8 x 8 sheet. The
    // size of 20,000,000 pixels is refused before the missing pixels are noticed, as the expected
    // reason shows, so a short file cannot demand a huge picture.
    sigilmark_testing::setSize(huge, 5000, 4000);
    QTest::newRow("5000 x 4000 sheet")
        << huge
        << QStringLiteral("the picture of 5000 x 4000 pixels is larger than 16777216 pixels");
    QByteArray fourBits = sheetBmp(8, 8, 24);
    // Byte 28 of a BMP holds the bits per pixel. The start of the pixels, at byte 10, is moved to
    // 14 + 40 + 64 = 118 as well, so that the table of 16 colours fits before them and the depth
    // is the one thing left to refuse.
    fourBits[28] = 4;
    putU32(fourBits, 10, 14 + 40 + 16 * 4);  // after the table of 16 entries
    QTest::newRow("4 bits a pixel")
        << fourBits
        << QStringLiteral("it has 4 bits a pixel; pictures of 8, 24 or 32 bits are read");
    // Headers that lie: a header size no BMP has, pixels inside the colour table, colour
    // masks of zero.
    for (const std::uint32_t size : {41u, 100u, 1000u, 12345u}) {
        QByteArray lying = real;
        putU32(lying, 14, size);
        QTest::newRow(qPrintable(QStringLiteral("header size %1").arg(size)))
            << lying << QStringLiteral("its header is of an unknown kind");
    }
    QByteArray insideTable = real;
    // The pixels are said to start 100 bytes into the colour table, which follows the file header
    // of 14 bytes and the info header of 40.
    putU32(insideTable, 10, 14 + 40 + 100);
    QTest::newRow("pixels inside the colour table")
        << insideTable << QStringLiteral("its pixels start inside its headers or its colour table");
    // A 32-bit sheet with colour masks, all of them 0, after its header.
    QByteArray zeroMasks = sheetBmp(8, 8, 32);
    // The three masks of 4 bytes follow the two headers at byte 54, so the pixels start 12 bytes
    // later, at 66. The value 3 at byte 30 is the BMP compression kind that says that masks are
    // present; without it the 12 bytes would not be read as masks.
    zeroMasks.insert(54, QByteArray(12, '\0'));
    putU32(zeroMasks, 10, 54 + 12);
    putU32(zeroMasks, 30, 3);
    QTest::newRow("colour masks of zero")
        << zeroMasks << QStringLiteral("its colour masks leave a colour out (a mask of 0)");
}

void SigilmarkWindowTest::damagedSheetsAreRefused() {
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    Session s;
    s.openBoth();
    // The bad sheet is opened over a good one with a frame on it, so the test also covers taking
    // down a sheet that was in use.
    s.selectLine(0);
    const QString bad = s.dir.filePath(QStringLiteral("Frontres/Sigilmarks/licon2.bmp"));
    QVERIFY(writeBytes(bad, file));
    s.openSheet(bad);
    QCOMPARE(s.prompts.messages.size(), 1);
    QCOMPARE(s.prompts.messages.at(0).caption, QStringLiteral("Error"));
    // Both texts are passed to one call of arg, which fills the two places together; a percent
    // sign in the path is then not taken for a place to fill.
    QCOMPARE(s.prompts.messages.at(0).text, QStringLiteral("Cannot load the icon sheet %1: %2")
                                                .arg(QDir::toNativeSeparators(bad), reason));
    QCOMPARE(s.prompts.beeps, 1);
    QVERIFY(!s.image()->hasSheet());
    QCOMPARE(s.image()->size(), QSize(0, 0));
    QVERIFY(!s.button(1)->isEnabled());
    QVERIFY(!s.button(2)->isEnabled());
    // The same file read twice gives the same answer: nothing of it depends on memory.
    s.prompts.messages.clear();
    s.openSheet(bad);
    QCOMPARE(s.prompts.messages.size(), 1);
    QVERIFY(!s.image()->hasSheet());
}

void SigilmarkWindowTest::sheetsOfEachDepthShowTheirPixels_data() {
    QTest::addColumn<int>("bits");
    QTest::newRow("8 bits") << 8;
    QTest::newRow("24 bits") << 24;
    QTest::newRow("32 bits") << 32;
}

void SigilmarkWindowTest::sheetsOfEachDepthShowTheirPixels() {
    QFETCH(int, bits);
    Session s;
    const QString path = s.dir.filePath(QStringLiteral("Frontres/Sigilmarks/licon.bmp"));
    // Overwrites the session's own sheet before it is opened. The odd width matters because BMP
    // rows are filled up to a multiple of 4 bytes: 301 pixels need 3 extra bytes at 8 bits and 1
    // at 24 bits (903 to 904), but none at 32. A reader that forgot this would shear the picture.
    QVERIFY(saveSheet(path, 301, 199, bits));
    s.openSheet(path);
    QVERIFY(s.prompts.messages.isEmpty());
    QCOMPARE(s.image()->size(), QSize(301, 199));
    QCOMPARE(s.image()->sheet(), makeSheet(301, 199));
}

// Where no temporary file can be made beside the list, Apply writes the list in place.
void SigilmarkWindowTest::applyWritesInPlaceInAReadOnlyFolder() {
    if (geteuid() == 0) {
        QSKIP("permission bits do not stop the superuser from writing");
    }
    Session s;
    const QString folder = s.dir.filePath(QStringLiteral("lists"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/shiplist.txt");
    QVERIFY(writeBytes(path, kShiplist));
    s.openSheet(s.sheetPath);
    s.openList(path);
    s.selectLine(0);
    s.drawMode();
    s.press(3, 4);
    // Only the folder loses its write permission, and only after the list was opened; the file
    // itself can still be written. The permission is given back right after Apply, so that the
    // temporary folder can be removed.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    s.click(7);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(s.prompts.messages.isEmpty(), qPrintable(s.prompts.messages.value(0).text));
    QVERIFY(readBytes(path).startsWith("Imperial craft, TIE, tie,1,3  ,4  ,7  ,8  \r\n  X-Wing"));
    // The list must be the only file in the folder, so no temporary file was left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("shiplist.txt")});
}

// The readout shows the rectangle while it is drawn and is never clipped.
void SigilmarkWindowTest::readoutFollowsTheMouseAndIsNeverClipped() {
    // The second line holds the smallest 32-bit number four times, which makes the longest readout
    // possible: 4 x 11 characters and 3 commas are 47, in a panel 89 pixels wide.
    Session s(
        "wide,-1234,1234,1234,1234\n"
        "widest,-2147483648,-2147483648,-2147483648,-2147483648\n"
        "small,1,2,3,4\n");
    s.openBoth();
    // The panel may break the readout over several lines and use a smaller font, but may not drop
    // or add characters: its lines joined together must be the readout again. Each line has to fit
    // the width, all of them the height, and the font must stay at least 5 pixels high. A failed
    // check leaves only this lambda, but the test still counts as failed.
    const auto fitsThePanel = [&s] {
        const QFontMetrics metrics(s.panel()->font());
        const QStringList lines = s.panel()->text().split(QLatin1Char('\n'));
        QString joined = lines.join(QString());
        QCOMPARE(joined, s.readout());
        for (const QString& line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= s.panel()->contentsRect().width(),
                     qPrintable(line));
        }
        QVERIFY(metrics.lineSpacing() * lines.size() <= s.panel()->contentsRect().height());
        QVERIFY(metrics.height() >= 5);
    };
    for (int row = 0; row < 3; ++row) {
        s.selectLine(row);
        fitsThePanel();
    }
    QCOMPARE(s.readout(), QStringLiteral("1,2,3,4"));
    QCOMPARE(s.panel()->text(), QStringLiteral("1,2,3,4"));
    // The short readout comes right after the longest one, so this shows that the panel goes back
    // to the window's font once the text fits again.
    QCOMPARE(s.panel()->font(), s.master->font());
    s.selectLine(0);
    QCOMPARE(s.readout(), QStringLiteral("-1234,1234,1234,1234"));

    // While drawing, the readout follows every move, before the button is released.
    s.selectLine(2);
    s.drawMode();
    s.press(40, 50);
    QCOMPARE(s.readout(), QStringLiteral("40,50,44,54"));
    s.move(70, 90);
    QCOMPARE(s.readout(), QStringLiteral("40,50,70,90"));
    s.move(30, 20);
    QCOMPARE(s.readout(), QStringLiteral("40,50,30,20"));
    s.release(30, 20);
}

// A rectangle drawn towards the upper left keeps its numbers, and its edges can be dragged.
void SigilmarkWindowTest::edgesOfARectangleDrawnTowardsTheUpperLeft() {
    Session s("reversed,x,30,40,10,20\n");
    s.openBoth();
    const QImage clean = s.image()->sheet();
    s.selectLine(0);
    QCOMPARE(s.master->iconRect(), (IconRect{30, 40, 10, 20}));
    s.move(9, 30);  // the leftmost edge, held by "right"
    QCOMPARE(s.image()->cursor().shape(), Qt::SizeHorCursor);
    s.press(9, 30);
    s.move(4, 30);
    s.release(4, 30);
    QCOMPARE(s.master->iconRect(), (IconRect{30, 40, 5, 20}));
    s.move(20, 41);  // the lower edge, held by "top"
    QCOMPARE(s.image()->cursor().shape(), Qt::SizeVerCursor);
    s.press(20, 41);
    s.move(20, 50);
    s.release(20, 50);
    QCOMPARE(s.master->iconRect(), (IconRect{30, 49, 5, 20}));
    QCOMPARE(s.readout(), QStringLiteral("30,49,5,20"));
    QCOMPARE(s.image()->sheet(), withFrame(clean, {30, 49, 5, 20}));
    s.click(7);
    QCOMPARE(readBytes(s.listPath), QByteArray("reversed,x,30 ,49 ,5  ,20 \r\n"));
}

// Closing the window or opening another ship list with a change not applied asks first.
void SigilmarkWindowTest::unappliedChangeIsAskedFor_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("goesOn");  // the window closes, the other list opens
    for (const char* action : {"close", "open"}) {
        const QByteArray a(action);
        const QString name = QString::fromLatin1(action);
        // Yes both writes and goes on, No goes on without writing, and Cancel does neither, so the
        // two expected results need a column each.
        QTest::newRow(a + ", Yes") << name << int(Answer::Yes) << true << true;
        QTest::newRow(a + ", No") << name << int(Answer::No) << false << true;
        QTest::newRow(a + ", Cancel") << name << int(Answer::Cancel) << false << false;
    }
}

void SigilmarkWindowTest::unappliedChangeIsAskedFor() {
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, written);
    QFETCH(bool, goesOn);
    Session s;
    const QString other = s.dir.filePath(QStringLiteral("other.txt"));
    QVERIFY(writeBytes(other, "one,1,2,3,4\n"));
    s.openBoth();
    s.selectLine(1);
    s.drawMode();
    s.press(3, 4);
    s.prompts.answerNextQuestion(Answer(answer));
    if (action == QLatin1String("close")) {
        s.master->close();
        // Cancel must keep the window open, so it is still visible exactly when the action did not
        // go on.
        QCOMPARE(s.master->isVisible(), !goesOn);
    } else {
        s.openList(other);
        QCOMPARE(s.list()->count(), goesOn ? 1 : 5);
        // The name of the list file changes only when the other list is really opened. After
        // Cancel a later Apply has to go to the first file still.
        QCOMPARE(s.master->shiplistFile(), goesOn ? other : s.listPath);
    }
    QCOMPARE(s.prompts.questions.size(), 1);
    QCOMPARE(s.prompts.questions.at(0).text, QStringLiteral("Apply the changes to line 2?"));
    QCOMPARE(readBytes(s.listPath).contains("T-65,\tx ,3  ,4  ,7  ,8  \r\n"), written);
    if (!goesOn) {
        // Nothing was lost: the change is still there to apply.
        QVERIFY(s.button(7)->isEnabled());
        QCOMPARE(s.master->iconRect(), (IconRect{3, 4, 7, 8}));
        QVERIFY(s.master->frameShown());
    }

    // Without a change there is nothing to ask.
    Session quiet;
    quiet.openBoth();
    quiet.selectLine(0);
    quiet.master->close();
    QVERIFY(!quiet.master->isVisible());
    QVERIFY(quiet.prompts.questions.isEmpty());
}

void SigilmarkWindowTest::captionNamesTheShipListAndButtonsHaveTips() {
    Session s;
    QCOMPARE(s.master->windowTitle(), QStringLiteral(" Sigilmark 0.1"));
    s.openList(s.listPath);
    // The caption shows the file name without its folder, and a cancelled dialog, which empties
    // the list, takes the name away again.
    QCOMPARE(s.master->windowTitle(), QStringLiteral(" Sigilmark 0.1 - shiplist.txt"));
    s.openList(QString());
    QCOMPARE(s.master->windowTitle(), QStringLiteral(" Sigilmark 0.1"));
    for (int n : {1, 2, 5, 6}) {
        QVERIFY2(!s.button(n)->toolTip().isEmpty(), qPrintable(QString::number(n)));
    }
    QCOMPARE(s.button(1)->toolTip(), QStringLiteral("Zoom in"));
    QCOMPARE(s.button(2)->toolTip(), QStringLiteral("Zoom out"));
}

// The demo game's Wine prefix names the game for Sigilmark as a Wine user's prefix would: the
// sheet dialog starts in the demo's "Frontres\Sigilmarks" folder.
void SigilmarkWindowTest::findsTheDemoGameThroughItsWinePrefix() {
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    const morvex::Status written = morvex::demo::write_demo_game(game.toStdString());
    QVERIFY2(written.ok(), written.error().c_str());
    const QByteArray before = qgetenv("WINEPREFIX");
    // qgetenv gives empty bytes both for a variable that is unset and for one that is empty, so
    // this flag is needed to put the environment back as it was.
    const bool wasSet = qEnvironmentVariableIsSet("WINEPREFIX");
    // The prefix has to be in place before the registry is read, and it stays until the dialog has
    // been asked for, because the drive letter in the entry has its meaning only within that
    // prefix.
    qputenv("WINEPREFIX", QFile::encodeName(game + QStringLiteral("/wineprefix")));
    const platform::RegistryText entry = platform::read_game_executable_entry();
    ScriptedPrompts prompts;
    SigilmarkWindow master(entry);
    QTest::mouseClick(master.findChild<QToolButton*>("SpeedButton3"), Qt::LeftButton);
    const QString sheetFolder = prompts.dialogs.value(0).initialFolder;
    // The environment is restored before the first comparison. A failed QCOMPARE returns from the
    // function at once and would otherwise leave the demo prefix set for the tests after this one.
    if (wasSet) {
        qputenv("WINEPREFIX", before);
    } else {
        qunsetenv("WINEPREFIX");
    }
    QCOMPARE(int(entry.outcome), int(platform::RegistryOutcome::Value));
    // The constant is handed over with its size, so the comparison does not depend on a
    // terminating zero.
    QCOMPARE(QString::fromStdString(entry.text),
             QString::fromLatin1(morvex::demo::kExecutableEntry.data(),
                                 qsizetype(morvex::demo::kExecutableEntry.size())));
    QCOMPARE(QString::fromStdString(master.gameFolder()), QStringLiteral("X:\\"));
    // The dialog shows the folder itself, not the way through the prefix's drive link.
    QVERIFY(!sheetFolder.isEmpty());
    // The canonical path has all symbolic links resolved, including any above the temporary
    // folder, so the dialog's folder is compared with the real one on disk.
    QCOMPARE(sheetFolder,
             QFileInfo(game + QStringLiteral("/Frontres/Sigilmarks")).canonicalFilePath());
    QVERIFY(QFileInfo::exists(sheetFolder + QStringLiteral("/licon.bmp")));
}

// Supplies main with a QApplication, which the widgets need. The test class is declared in a .cpp,
// so the output of moc is included by hand, after the class it describes.
QTEST_MAIN(SigilmarkWindowTest)
#include "sigilmark_window_test.moc"
