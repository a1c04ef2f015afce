// SPDX-License-Identifier: GPL-3.0-or-later
// Where a library window does not do what the user asked, or does it otherwise, its status bar
// says why; no message box comes up for it. The reason fits the window's opening width or is
// elided in the middle with the whole text as tooltip, and the next action that succeeds
// clears it.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "library/container/container.h"
#include "library_windows/elided_status_bar.h"
#include "tests/library_windows/fixtures/library_fixtures.h"
#include "tests/library_windows/fixtures/row_run_libraries.h"
#include "tests/library_windows/fixtures/window_scene.h"
#include "tests/support/scripted_prompts.h"

using fixtures::control;
using morvex::LibraryKind;

namespace {

QString statusText(QWidget* window) {
    return control<QStatusBar>(window, "StatusBar1")->currentMessage();
}

// The window on a small library of the kind.
struct Scene : fixtures::WindowScene {
    // The captions written here are the ones the tests count on. The Hull rows 0, 1 and 2 hold
    // 4700, 4800 and 4900, which makes the status read "3 pictures". The Mission library holds one
    // mission and then one battle, so rows 0 and 1 of the same window are checked against
    // different ranges.
    Scene(LibraryKind kind, const QString& fileName)
        : WindowScene(kind, fileName, [kind](const std::string& file) {
              // There is no default branch: a kind without a case here would leave the library
              // file unwritten, so a test for a further kind needs its own case.
              switch (kind) {
                  case LibraryKind::Hull:
                      fixtures::writeTwoByteLibrary(kind, file, {4700, 4800, 4900});
                      break;
                  case LibraryKind::Map:
                      fixtures::writeTwoByteLibrary(kind, file, {17500, 17600});
                      break;
                  case LibraryKind::Ship:
                      fixtures::writeShipLibrary(file, {20001, 20002});
                      break;
                  case LibraryKind::Mission:
                      fixtures::writeMissionLibrary(file,
                                                    {fixtures::mission(1), fixtures::battle(2000)});
                      break;
              }
          }) {}
};

// The test tables spell kinds as "HULL" or "mission", so the name is lowered before the lookup.
// The result is dereferenced without a check; a table may use just the names that kind_from_name
// knows.
LibraryKind kindNamed(const QString& name) {
    return *morvex::kind_from_name(name.toLower().toStdString());
}

// The window as the main window shows it: the one subwindow of an MDI area, at the size it
// opens at.
struct MdiScene : Scene {
    // The base class has already written the file and made the window when this body runs. The
    // body then hands the window to the area and waits until it is exposed, since widths and drawn
    // text mean something only after layout.
    MdiScene(LibraryKind kind, const QString& fileName) : Scene(kind, fileName) {
        area.resize(900, 700);
        subWindow = area.addSubWindow(window.get());
        area.show();
        subWindow->show();
        // On failure QVERIFY returns from the function it stands in, which here is the lambda. The
        // failure is recorded, but construction goes on and the test body still runs.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&area)); }();
    }
    // The area takes the window in as a child widget of its subwindow, while the base class still
    // holds the window through its own pointer. The member area is destroyed before the base
    // class, so the window has to be taken out first; otherwise the area would delete it and the
    // base class would hold a dangling pointer.
    ~MdiScene() { area.removeSubWindow(window.get()); }
    // Looked up as ElidedStatusBar, because shownText(), the text as drawn, is needed beside
    // currentMessage(), the whole text.
    ElidedStatusBar* statusBar() const { return control<ElidedStatusBar>(w(), "StatusBar1"); }

    QMdiArea area;
    // Owned by the area; kept here so that a test can resize the frame around the window.
    QMdiSubWindow* subWindow = nullptr;
};

// The status bar shows its message whole, and so needs no tooltip.
void verifyShownWhole(const MdiScene& scene) {
    const ElidedStatusBar* bar = scene.statusBar();
    // The failure text gives both strings, so that a log shows where the message was cut.
    QVERIFY2(bar->shownText() == bar->currentMessage(),
             qPrintable(bar->currentMessage() + QStringLiteral(" shown as ") + bar->shownText()));
    QCOMPARE(bar->toolTip(), QString());
}

// The right-most column of the status bar's grab that holds text (pixels darker than the
// bar's background), or -1.
int rightmostTextColumn(QWidget* bar) {
    const QImage shot = bar->grab().toImage();
    // The background is sampled at the right edge, half-way down. This relies on no text reaching
    // that pixel.
    const int background = qGray(shot.pixel(shot.width() - 1, shot.height() / 2));
    // Columns are scanned from the right, so the first dark pixel found already gives the answer.
    for (int x = shot.width() - 1; x >= 0; --x) {
        for (int y = 0; y < shot.height(); ++y) {
            // A pixel must be more than 64 grey levels darker than the background. With a
            // background of 240 it counts below 176, so faint shading and the pale edges of
            // smoothed letters are passed over.
            if (qGray(shot.pixel(x, y)) < background - 64) {
                return x;
            }
        }
    }
    return -1;
}

}  // namespace

// Each test builds its own window on a fresh library, provokes a reason and compares the status
// text. A slot whose name ends in _data fills the table for the slot of the same name, which Qt
// Test then runs once per row. Dialogs and message boxes go through scene.prompts: answers are
// queued before the click that needs them, and an empty messages list proves that no box came up.
class StatusReasonsTest : public QObject {
    Q_OBJECT
  private slots:
    void refusedCaptionEditSaysWhy_data() {
        // Each typed value breaks one rule. 65600 and -100 are multiples of 100, so only the range
        // can refuse them, while 4750 is in range and fails on the step. 20255 and 100 lie one
        // past their upper limits. The two "mission" rows differ in the list row, which decides
        // whether the limit for missions or for battles applies.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("HULL, not a multiple") << "HULL" << 0 << "4750"
                                              << "4750 is not a multiple of 100";
        QTest::newRow("HULL, too large") << "HULL" << 1 << "65600"
                                         << "65600 is outside 0 to 65500";
        QTest::newRow("HULL, below 0") << "HULL" << 1 << "-100"
                                       << "-100 is outside 0 to 65500";
        QTest::newRow("MAP, not a number") << "MAP" << 0 << "4x"
                                           << "\"4x\" is not a whole number";
        QTest::newRow("SHIP, outside the slots") << "SHIP" << 0 << "20255"
                                                 << "20255 is outside 20001 to 20254";
        QTest::newRow("mission, too large") << "mission" << 0 << "1000"
                                            << "1000 is outside 0 to 998";
        QTest::newRow("battle, too large") << "mission" << 1 << "100"
                                           << "100 is outside 0 to 99";
    }
    void refusedCaptionEditSaysWhy() {
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        Scene scene(kindNamed(kind), QStringLiteral("LIB.DAT"));
        const QStringList before = fixtures::listCaptions(scene.window.get());
        // editCaption returns true here although the window refuses the number: its result tells
        // that the edit was carried out, not that it was accepted. The refusal shows in the
        // unchanged captions and the status text.
        QVERIFY(fixtures::editCaption(scene.window.get(), row, typed));
        QCOMPARE(fixtures::listCaptions(scene.window.get()), before);
        QCOMPARE(scene.status(), reason);
        QVERIFY(scene.prompts.messages.isEmpty());
        // The next Refresh shows the count again.
        control<QPushButton>(scene.window.get(), "Button1")->click();
        // The expected count comes from the list itself, as the tables use libraries of different
        // sizes: 3 for HULL, 2 for MAP.
        QCOMPARE(scene.status(), QString::number(before.size()) + QStringLiteral(" pictures"));
    }

    // The reason follows the spin box alone: no button is pressed between the change of value and
    // the checks.
    void spinValueThatDisablesAddSaysWhy() {
        Scene scene(LibraryKind::Hull, QStringLiteral("HULL_A.DAT"));
        const QString bmp = scene.workspace.filePath(QStringLiteral("good.bmp"));
        fixtures::write8BitBmp(bmp.toStdString(), 32, 32);
        // Queued before the click, because Button3 opens the dialog that takes this answer.
        scene.prompts.answerNextDialog(bmp);
        control<QPushButton>(scene.window.get(), "Button3")->click();
        QPushButton* add = control<QPushButton>(scene.window.get(), "Button4");
        QSpinBox* spin = control<QSpinBox>(scene.window.get(), "Spin1");
        QVERIFY(add->isEnabled());
        spin->setValue(4750);
        QVERIFY(!add->isEnabled());
        QCOMPARE(scene.status(), QStringLiteral("4750 is not a multiple of 100"));
        // 4800 is already in the library, yet it enables Add again and brings back the count. Only
        // the step rule was in the way.
        spin->setValue(4800);
        QVERIFY(add->isEnabled());
        QCOMPARE(scene.status(), QStringLiteral("3 pictures"));
    }

    void importOfAFileThatIsNoBitmapSaysWhy() {
        Scene scene(LibraryKind::Map, QStringLiteral("MAP_A.DAT"));
        const QString notBmp = scene.workspace.filePath(QStringLiteral("notes.txt"));
        fixtures::writeTextFile(notBmp.toStdString(), "not a picture");
        scene.prompts.answerNextDialog(notBmp);
        control<QPushButton>(scene.window.get(), "Button3")->click();
        // The reason gives the file name without its folder, which keeps it short enough for a
        // narrow bar.
        QCOMPARE(scene.status(), QStringLiteral("notes.txt is neither a PNG nor a BMP picture"));
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // Every reason a HULL or MAP window gives shows whole at its opening width, 225.
    void reasonsFitTheOpeningWidth_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("HULL") << "HULL";
        QTest::newRow("MAP") << "MAP";
    }
    // One window runs through the reasons in turn, each replacing the one before. The numbers have
    // five digits, so the texts are about as wide as they get. The refused edits leave the list
    // alone, so the captions read at the start still hold for the later steps.
    void reasonsFitTheOpeningWidth() {
        QFETCH(QString, kind);
        const LibraryKind libraryKind = kindNamed(kind);
        MdiScene scene(libraryKind, QStringLiteral("HULLDEMO.DAT"));
        QCOMPARE(scene.w()->width(), 225);
        const QStringList captions = fixtures::listCaptions(scene.w());

        QVERIFY(fixtures::editCaption(scene.w(), 0, QStringLiteral("65450")));
        QCOMPARE(scene.status(), QStringLiteral("65450 is not a multiple of 100"));
        verifyShownWhole(scene);
        QVERIFY(fixtures::editCaption(scene.w(), 0, QStringLiteral("65600")));
        QCOMPARE(scene.status(), QStringLiteral("65600 is outside 0 to 65500"));
        verifyShownWhole(scene);
        // Row 0 is given the caption of row 1. For HULL that reads "4800 is already used by entry
        // 2": entries in the text count from 1, list rows from 0.
        QVERIFY(fixtures::editCaption(scene.w(), 0, captions.at(1)));
        QCOMPARE(scene.status(), captions.at(1) + QStringLiteral(" is already used by entry 2"));
        verifyShownWhole(scene);

        const QString bmp = scene.workspace.filePath(QStringLiteral("good.bmp"));
        // The bitmap takes the width of the first size listed for the kind, so that the import
        // succeeds for HULL and for MAP alike.
        const int side = morvex::describe(libraryKind).sizes[0].width;
        fixtures::write8BitBmp(bmp.toStdString(), side, side);
        QVERIFY(scene.importFile(bmp));
        scene.spin()->setValue(65350);
        QCOMPARE(scene.status(), QStringLiteral("65350 is not a multiple of 100"));
        verifyShownWhole(scene);

        // The file changes between the edit and the write.
        QVERIFY(fixtures::editCaption(scene.w(), 0, QStringLiteral("60000")));
        std::vector<int> changed;
        for (const QString& caption : captions) {
            // Adding 6 turns 4700 into 4706: the number of entries stays the same, but no id is
            // the one the window had read.
            changed.push_back(caption.toInt() + 6);
        }
        fixtures::writeTwoByteLibrary(libraryKind, scene.file(), changed);
        // The rename is written some time after editCaption returns, so this polls while events
        // run. The library must be rewritten before that, with no event processing between the
        // edit and the rewrite.
        QTRY_COMPARE(scene.status(), QStringLiteral("Changed on disk: not renamed"));
        verifyShownWhole(scene);
        // Checks the drawn pixels and not just what shownText() reports: the text has to end more
        // than 6 pixels before the right edge.
        QVERIFY(rightmostTextColumn(scene.statusBar()) < scene.statusBar()->width() - 6);
    }

    // A reason wider than the bar shows its start and its end, and whole as the tooltip; in a
    // wider window it shows whole again.
    void longReasonIsElidedInTheMiddle() {
        MdiScene scene(LibraryKind::Hull, QStringLiteral("HULL_A.DAT"));
        const QString name = QStringLiteral("a rather long name for a few notes.txt");
        const QString notes = scene.workspace.filePath(name);
        fixtures::writeTextFile(notes.toStdString(), "not a picture");
        QVERIFY(!scene.importFile(notes));
        const QString whole = name + QStringLiteral(" is neither a PNG nor a BMP picture");
        ElidedStatusBar* bar = scene.statusBar();
        QCOMPARE(bar->currentMessage(), whole);
        const QString shown = bar->shownText();
        // U+2026 is the single ellipsis character. With the start and the end checked below, it
        // proves that the cut is in the middle.
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(shown.startsWith(QStringLiteral("a rather")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("picture")), qPrintable(shown));
        // Measured in the bar's own font: the shortened text must leave at least 12 pixels of the
        // width free.
        QVERIFY(bar->fontMetrics().horizontalAdvance(shown) <= bar->width() - 12);
        QCOMPARE(bar->toolTip(), whole);
        const int lastText = rightmostTextColumn(bar);
        // The lower bound catches a bar that draws nothing, where the column is -1, or only the
        // start of the text. The upper bound catches text that runs into the right edge.
        QVERIFY2(lastText > bar->width() / 2 && lastText < bar->width() - 6,
                 qPrintable(QString::number(lastText)));

        // The subwindow is resized, not the window inside it, since the bar gets its width from
        // the frame. The new layout may arrive with later events, hence the polling compare.
        scene.subWindow->resize(scene.subWindow->width() + 400, scene.subWindow->height());
        QTRY_COMPARE(bar->shownText(), whole);
        QCOMPARE(bar->toolTip(), QString());
    }

    // The next action that succeeds takes the reason away and shows the count again.
    void reasonIsClearedBySuccess_data() {
        QTest::addColumn<QString>("success");
        QTest::newRow("import") << "import";
        QTest::newRow("export") << "export";
        QTest::newRow("rename") << "rename";
    }
    void reasonIsClearedBySuccess() {
        QFETCH(QString, success);
        Scene scene(LibraryKind::Hull, QStringLiteral("HULL_A.DAT"));
        // The name ends in .bmp but the content is text, so the refusal cannot come from the
        // extension.
        const QString notes = scene.workspace.filePath(QStringLiteral("fake.bmp"));
        fixtures::writeTextFile(notes.toStdString(), "not a picture");
        QVERIFY(!scene.importFile(notes));
        QCOMPARE(scene.status(), QStringLiteral("fake.bmp is neither a PNG nor a BMP picture"));
        if (success == QStringLiteral("import")) {
            const QString bmp = scene.workspace.filePath(QStringLiteral("good.bmp"));
            fixtures::write8BitBmp(bmp.toStdString(), 32, 32);
            QVERIFY(scene.importFile(bmp));
        } else if (success == QStringLiteral("export")) {
            fixtures::selectRows(scene.w(), {0});
            scene.button("Button2")->click();
            // The one message is the box that tells the result of a successful export. The earlier
            // refusal added none, or there would be two.
            QCOMPARE(scene.prompts.messages.size(), 1);
        } else {
            // 6000 is in range, a multiple of 100 and not yet used, so the rename is accepted.
            // None of the three actions changes the number of entries, and the count stays at 3.
            QVERIFY(fixtures::editCaption(scene.w(), 0, QStringLiteral("6000")));
        }
        QCOMPARE(scene.status(), QStringLiteral("3 pictures"));
    }

    // The file changed between the edit and the write: the list, read again, shows what the
    // file holds, and the status bar tells why it is not the number typed.
    void renameDroppedByAChangedFileSaysWhy() {
        Scene scene(LibraryKind::Hull, QStringLiteral("HULLDEMO.DAT"));
        QVERIFY(fixtures::editCaption(scene.window.get(), 1, QStringLiteral("5000")));
        // Entry 4800, the one being renamed, becomes 4806 before the pending rename is written.
        // The rewrite has to stand between the edit and the polling compare, which lets events
        // run.
        fixtures::writeTwoByteLibrary(LibraryKind::Hull, scene.path.toStdString(),
                                      {4700, 4806, 4900});
        QTRY_COMPARE(scene.status(), QStringLiteral("Changed on disk: not renamed"));
        // The file must hold exactly what the rewrite put there: neither 5000 nor the old 4800 may
        // come back.
        QCOMPARE(fixtures::imageIds(scene.path.toStdString()),
                 (std::vector<int>{4700, 4806, 4900}));
        QCOMPARE(fixtures::listCaptions(scene.window.get()), (QStringList{"4700", "4806", "4900"}));
        QVERIFY(scene.prompts.messages.isEmpty());
    }
};

QTEST_MAIN(StatusReasonsTest)
#include "status_reasons_test.moc"
