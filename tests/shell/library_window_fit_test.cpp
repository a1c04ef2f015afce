// SPDX-License-Identifier: GPL-3.0-or-later
// The library windows as the main window's MDI area shows them: each opens whole, list and
// buttons in view, after New and after Open, and keeps its size on Cascade; Tile never
// squeezes a window below its minimum width, and the area scrolls instead.
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStatusBar>

#include "demo/demo_game.h"
#include "game_tools/resdata_editor.h"
#include "library_windows/library_window.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named_child.h"

using testing_support::named;

using shell_testing::answerChooser;
using shell_testing::ShellFixture;

namespace {

// Size of the window's client area (the inner widget) and its minimum width.
struct KindSize {
    QSize size;
    int minimumWidth = 0;
};

KindSize kindSize(int item) {
    switch (item) {
        case 1:
            return {QSize(225, 339), 225};
        case 2:
            return {QSize(225, 378), 225};
        case 3:
            return {QSize(411, 416), 394};
        default:
            return {QSize(514, 448), 495};
    }
}

QString demoLibrary(int item) {
    static const char* const names[] = {"HULLDEMO.DAT", "MAPDEMO.DAT", "SHIPDEMO.DAT",
                                        "MISSDEMO.DAT"};
    return QString::fromLatin1(names[item - 1]);
}

// The demo's libraries, relative to the game folder: its "Resdata" folder, or the fixture's
// "resdata" when the demo found that one.
QString demoPath(const ShellFixture& f, const QString& name) {
    const QString upper = QStringLiteral("Resdata/") + name;
    return QFileInfo::exists(f.path(upper)) ? upper : QStringLiteral("resdata/") + name;
}

QMdiSubWindow* subWindowOf(const MainWindow* master, const QString& caption) {
    for (QMdiSubWindow* subWindow : master->mdiArea()->subWindowList()) {
        if (subWindow->widget()->windowTitle() == caption) {
            return subWindow;
        }
    }
    return nullptr;
}

// Pixels of the grabbed subwindow inside its list's viewport that are not the list's black.
int litListPixels(QMdiSubWindow* subWindow) {
    const auto* list =
        subWindow->widget()->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    if (!list) {
        return -1;
    }
    const QImage shot = subWindow->grab().toImage();
    const QRect inShot(list->viewport()->mapTo(subWindow, QPoint(0, 0)), list->viewport()->size());
    const QRect seen = inShot.intersected(shot.rect());
    int lit = 0;
    for (int y = seen.top(); y <= seen.bottom(); ++y) {
        for (int x = seen.left(); x <= seen.right(); ++x) {
            lit += (shot.pixel(x, y) & 0xFFFFFFu) != 0 ? 1 : 0;
        }
    }
    return lit;
}

// The window shows its client area at `least` or more, the list's rows included when the
// library holds pictures (an empty list is all black, and taller than a title bar).
void verifyWhole(QMdiSubWindow* subWindow, QSize least, bool withRows, const char* when) {
    QVERIFY2(subWindow, when);
    QWidget* inner = subWindow->widget();
    const QString what = QStringLiteral("%1: inner %2 x %3, subwindow %4 x %5")
                             .arg(QLatin1String(when))
                             .arg(inner->width())
                             .arg(inner->height())
                             .arg(subWindow->width())
                             .arg(subWindow->height());
    QVERIFY2(inner->isVisible(), qPrintable(what));
    QVERIFY2(inner->width() >= least.width() && inner->height() >= least.height(),
             qPrintable(what));
    QVERIFY2(subWindow->width() > inner->width() && subWindow->height() > inner->height(),
             qPrintable(what));
    const auto* list = inner->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    QVERIFY2(list && list->viewport()->height() > 100, qPrintable(what));
    const int lit = litListPixels(subWindow);
    QVERIFY2(withRows ? lit > 100 : lit >= 0,
             qPrintable(what + QStringLiteral(", lit %1").arg(lit)));
}

// Opens `copies` libraries of each kind, HULL, MAP, SHIP, BATTLE/MISSION in turn: the demo's
// own, then copies of it.
void openEveryKind(ShellFixture& f, int copies) {
    for (int copy = 0; copy < copies; ++copy) {
        for (int item = 1; item <= 4; ++item) {
            QString relative = demoPath(f, demoLibrary(item));
            if (copy > 0) {
                const QString name = QStringLiteral("C%1%2").arg(copy).arg(demoLibrary(item));
                QVERIFY(QFile::copy(f.path(relative), f.resdataFolder() + name));
                relative = QStringLiteral("resdata/") + name;
            }
            f.openThroughTheButton(item, relative);
        }
    }
    QCOMPARE(f.master()->mdiArea()->subWindowList().size(), 4 * copies);
}

// Every control of the library window lies inside what the window shows, and the status bar
// with the picture count lies below the list, its horizontal scroll bar included.
void verifyControlsShow(QMdiSubWindow* subWindow, const QString& when) {
    QWidget* inner = subWindow->widget();
    const QString what = when + QStringLiteral(" %1: inner %2 x %3")
                                    .arg(inner->windowTitle())
                                    .arg(inner->width())
                                    .arg(inner->height());
    QVERIFY2(inner->width() >= inner->minimumSizeHint().width() &&
                 inner->height() >= inner->minimumSizeHint().height(),
             qPrintable(what));
    QVERIFY2(subWindow->contentsRect().contains(inner->geometry()), qPrintable(what));
    QList<QWidget*> controls;
    for (QWidget* child : inner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(inner)) {
            controls.append(child);
        }
    }
    QVERIFY2(controls.size() >= 8, qPrintable(what));
    for (QWidget* control : controls) {
        QVERIFY2(inner->rect().contains(control->geometry()),
                 qPrintable(what + QStringLiteral(", %1 at %2, %3, %4 x %5")
                                       .arg(control->objectName())
                                       .arg(control->x())
                                       .arg(control->y())
                                       .arg(control->width())
                                       .arg(control->height())));
    }
    auto* status = inner->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    auto* list = inner->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    QVERIFY2(status->currentMessage().endsWith(QStringLiteral(" pictures")), qPrintable(what));
    QVERIFY2(status->isVisible() && status->height() >= status->fontMetrics().height(),
             qPrintable(what));
    QVERIFY2(list->geometry().bottom() < status->geometry().top(), qPrintable(what));
    const QRect textRect(status->mapTo(inner, QPoint(0, 0)), status->size());
    const QWidget* listBar = list->horizontalScrollBar();
    if (listBar->isVisible()) {
        const QRect barRect(listBar->mapTo(inner, QPoint(0, 0)), listBar->size());
        QVERIFY2(!barRect.intersects(textRect), qPrintable(what));
    }
}

}  // namespace

class LibraryWindowFitTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Morvex 0.72b")); }

    void windowsOpenWholeAndKeepTheirSize_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("HULL") << 1 << "HULL (";
        QTest::newRow("MAP") << 2 << "MAP (";
        QTest::newRow("SHIP") << 3 << "SHIP (";
        QTest::newRow("BATTLE/MISSION") << 4 << "MISSION (";
    }
    void windowsOpenWholeAndKeepTheirSize() {
        QFETCH(int, item);
        QFETCH(QString, prefix);
        const KindSize expected = kindSize(item);
        ShellFixture f;
        QVERIFY(morvex::demo::write_demo_game(f.gameFolder().toStdString()).ok());
        f.start();
        MainWindow* master = f.master();

        const QString opened = demoLibrary(item);
        f.openThroughTheButton(item, demoPath(f, opened));
        QMdiSubWindow* openedWindow = subWindowOf(master, prefix + opened + QLatin1Char(')'));
        verifyWhole(openedWindow, expected.size, true, "after Open");

        answerChooser(f.windows.chooser, item);
        f.prompts.answerNextDialog(f.resdataFolder() + QStringLiteral("NEW.DAT"));
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton1"), Qt::LeftButton);
        QMdiSubWindow* newWindow = subWindowOf(master, prefix + QStringLiteral("NEW.DAT)"));
        verifyWhole(newWindow, expected.size, false, "after New");

        QTest::mouseClick(named<QToolButton>(master, "SpeedButton3"), Qt::LeftButton);
        verifyWhole(openedWindow, expected.size, true, "after Cascade");
        verifyWhole(newWindow, expected.size, false, "after Cascade");

        const QSize tiledLeast(expected.minimumWidth, 0);
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton4"), Qt::LeftButton);
        verifyWhole(openedWindow, tiledLeast, true, "after Tile vert");
        verifyWhole(newWindow, tiledLeast, false, "after Tile vert");
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton5"), Qt::LeftButton);
        verifyWhole(openedWindow, tiledLeast, true, "after Tile horz");
        verifyWhole(newWindow, tiledLeast, false, "after Tile horz");

        // Back to its own size after tiling.
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton3"), Qt::LeftButton);
        verifyWhole(openedWindow, expected.size, true, "after Cascade again");
    }

    // In an 800 x 600 main window with four and with eight library windows: after each Tile
    // every window keeps the size at which all its controls show, the picture count above its
    // list; the tiles start at the area's corner, none overlaps another, they fill what the
    // viewport shows to its far edge (no strip left for a scroll bar that is gone), the area
    // scrolls to what reaches past it, and a second Tile changes nothing.
    void tilingIn800By600_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("4 windows side by side") << 1 << true;
        QTest::newRow("4 windows one above the other") << 1 << false;
        QTest::newRow("8 windows side by side") << 2 << true;
        QTest::newRow("8 windows one above the other") << 2 << false;
    }
    void tilingIn800By600() {
        QFETCH(int, copies);
        QFETCH(bool, sideBySide);
        ShellFixture f;
        QVERIFY(morvex::demo::write_demo_game(f.gameFolder().toStdString()).ok());
        f.start();
        MainWindow* master = f.master();
        master->showNormal();
        master->resize(800, 600);
        QTRY_COMPARE(master->size(), QSize(800, 600));
        openEveryKind(f, copies);
        QMdiArea* area = master->mdiArea();
        // Tile the other way first: the scroll bars that it leaves must not change this Tile.
        QTest::mouseClick(named<QToolButton>(master, sideBySide ? "SpeedButton5" : "SpeedButton4"),
                          Qt::LeftButton);
        QList<QRect> first;
        for (int round = 1; round <= 2; ++round) {
            QTest::mouseClick(
                named<QToolButton>(master, sideBySide ? "SpeedButton4" : "SpeedButton5"),
                Qt::LeftButton);
            const QString when =
                QStringLiteral("%1 Tile %2")
                    .arg(round)
                    .arg(QLatin1String(sideBySide ? "side by side" : "one above the other"));
            // Too many for 800 x 600: the area scrolls to the last window, one way only.
            QScrollBar* bar = sideBySide ? area->horizontalScrollBar() : area->verticalScrollBar();
            QScrollBar* otherBar =
                sideBySide ? area->verticalScrollBar() : area->horizontalScrollBar();
            QTRY_VERIFY2(bar->isVisible() && !otherBar->isVisible(), qPrintable(when));
            const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
            QList<QRect> rects;
            for (QMdiSubWindow* subWindow : windows) {
                rects.append(subWindow->geometry());
                qInfo("%s: %s at %d, %d, %d x %d", qPrintable(when),
                      qPrintable(subWindow->widget()->windowTitle()), subWindow->x(),
                      subWindow->y(), subWindow->width(), subWindow->height());
                verifyControlsShow(subWindow, when);
            }
            if (round == 1) {
                first = rects;
            } else {
                QCOMPARE(rects, first);
            }
            const QSize viewport = area->viewport()->size();
            QRect reach;
            for (qsizetype i = 0; i < rects.size(); ++i) {
                reach |= rects.at(i);
                for (qsizetype j = i + 1; j < rects.size(); ++j) {
                    QVERIFY2(!rects.at(i).intersects(rects.at(j)), qPrintable(when));
                }
                if (sideBySide) {
                    QCOMPARE(rects.at(i).top(), 0);
                    QVERIFY2(rects.at(i).height() >= viewport.height(), qPrintable(when));
                } else {
                    QCOMPARE(rects.at(i).left(), 0);
                    QVERIFY2(rects.at(i).width() >= viewport.width(), qPrintable(when));
                }
            }
            QCOMPARE(reach.topLeft(), QPoint(0, 0));
            QCOMPARE(bar->maximum(), sideBySide ? reach.width() - viewport.width()
                                                : reach.height() - viewport.height());
            // The other way the tiles fill the viewport exactly.
            if (sideBySide) {
                QCOMPARE(reach.height(), viewport.height());
            } else {
                QCOMPARE(reach.width(), viewport.width());
            }
            // Scrolled to the end and tiled again, the tiles start at the corner all the same.
            bar->setValue(bar->maximum());
        }
    }

    // A new window opens in front, where the resdata.txt editor and the Preview, which stay
    // on top, leave it in sight: after New as after Open.
    void newWindowsOpenInSight() {
        ShellFixture f;
        QVERIFY(morvex::demo::write_demo_game(f.gameFolder().toStdString()).ok());
        f.start();
        MainWindow* master = f.master();
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton7"), Qt::LeftButton);
        QWidget* editor = f.windows.resdataEditor;
        QWidget* preview = f.windows.preview;
        QVERIFY(editor->isVisible() && preview->isVisible());
        // Over the MDI area, whose right part they hide.
        const QRect viewport(master->mdiArea()->viewport()->mapToGlobal(QPoint(0, 0)),
                             master->mdiArea()->viewport()->size());
        QVERIFY(viewport.intersects(editor->frameGeometry()));
        QVERIFY(viewport.intersects(preview->frameGeometry()));

        const auto verifyInSight = [&](const QString& caption) {
            QMdiSubWindow* subWindow = subWindowOf(master, caption);
            QVERIFY2(subWindow, qPrintable(caption));
            const QRect global(subWindow->mapToGlobal(QPoint(0, 0)), subWindow->size());
            for (const QWidget* toolWindow : {editor, preview}) {
                QVERIFY2(!global.intersects(toolWindow->frameGeometry()),
                         qPrintable(QStringLiteral("%1 at %2, %3 under %4")
                                        .arg(caption)
                                        .arg(global.x())
                                        .arg(global.y())
                                        .arg(toolWindow->windowTitle())));
            }
            QCOMPARE(master->mdiArea()->activeSubWindow(), subWindow);
            QCOMPARE(master->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), subWindow);
        };
        f.openThroughTheButton(1, demoPath(f, demoLibrary(1)));
        verifyInSight(QStringLiteral("HULL (HULLDEMO.DAT)"));
        f.openThroughTheButton(2, demoPath(f, demoLibrary(2)));
        verifyInSight(QStringLiteral("MAP (MAPDEMO.DAT)"));
        answerChooser(f.windows.chooser, 1);
        f.prompts.answerNextDialog(f.resdataFolder() + QStringLiteral("NEW.DAT"));
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton1"), Qt::LeftButton);
        verifyInSight(QStringLiteral("HULL (NEW.DAT)"));
        // The first one, brought forward, then a new one: the new one is in front again.
        master->mdiArea()->setActiveSubWindow(
            subWindowOf(master, QStringLiteral("HULL (HULLDEMO.DAT)")));
        QVERIFY(QFile::copy(f.path(demoPath(f, demoLibrary(2))),
                            f.resdataFolder() + QStringLiteral("M2.DAT")));
        f.openThroughTheButton(2, QStringLiteral("resdata/M2.DAT"));
        verifyInSight(QStringLiteral("MAP (M2.DAT)"));
    }

    // F5, Ctrl+E and Ctrl+I act on the active library window as its buttons would; a disabled
    // button ignores its key.
    void keysActOnTheActiveLibraryWindow() {
        ShellFixture f;
        QVERIFY(morvex::demo::write_demo_game(f.gameFolder().toStdString()).ok());
        f.start();
        MainWindow* master = f.master();
        f.openThroughTheButton(1, demoPath(f, demoLibrary(1)));
        f.openThroughTheButton(2, demoPath(f, demoLibrary(2)));
        QMdiSubWindow* map = subWindowOf(master, QStringLiteral("MAP (MAPDEMO.DAT)"));
        QCOMPARE(master->mdiArea()->activeSubWindow(), map);
        // The chooser and the file dialog have come and gone: the main window is active again.
        master->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), master);
        auto* window = static_cast<LibraryWindow*>(map->widget());
        auto* status = window->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        const QString count = status->currentMessage();
        f.forgetPrompts();

        window->showStatusReason(QStringLiteral("something else"));
        QTest::keyClick(master, Qt::Key_F5);
        QCOMPARE(status->currentMessage(), count);

        QTest::keyClick(master, Qt::Key_E, Qt::ControlModifier);  // nothing selected
        QVERIFY(f.prompts.messages.isEmpty());
        auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(master, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages.at(0).caption, QStringLiteral("Export"));

        QTest::keyClick(master, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(f.prompts.dialogs.size(), 1);
        QCOMPARE(f.prompts.dialogs.at(0).title, QStringLiteral("Open BMP"));

        QTest::keyClick(master, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(master->mdiArea()->activeSubWindow(),
                 subWindowOf(master, QStringLiteral("HULL (HULLDEMO.DAT)")));
    }

    // Three SHIP windows side by side need more width than the frame has: each keeps its
    // minimum width, none overlaps another, and the area scrolls to the last.
    void tilingKeepsTheMinimumWidthAndScrolls() {
        ShellFixture f;
        QVERIFY(morvex::demo::write_demo_game(f.gameFolder().toStdString()).ok());
        f.start();
        MainWindow* master = f.master();
        master->resize(900, 700);
        master->showNormal();
        master->resize(900, 700);
        const QStringList names{"S1.DAT", "S2.DAT", "S3.DAT"};
        for (const QString& name : names) {
            QVERIFY(QFile::copy(f.path(demoPath(f, demoLibrary(3))), f.resdataFolder() + name));
            f.openThroughTheButton(3, QStringLiteral("resdata/") + name);
        }
        QCOMPARE(master->mdiArea()->subWindowList().size(), 3);
        QTest::mouseClick(named<QToolButton>(master, "SpeedButton4"), Qt::LeftButton);
        QVERIFY(3 * 394 > master->mdiArea()->viewport()->width());
        int right = -1;
        for (QMdiSubWindow* subWindow : master->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            verifyWhole(subWindow, QSize(394, 0), true, "tiled side by side");
            QVERIFY(subWindow->geometry().left() > right);
            right = subWindow->geometry().right();
        }
        QTRY_VERIFY(master->mdiArea()->horizontalScrollBar()->isVisible());
        QVERIFY(master->mdiArea()->horizontalScrollBar()->maximum() > 0);
    }
};

QTEST_MAIN(LibraryWindowFitTest)
#include "library_window_fit_test.moc"
