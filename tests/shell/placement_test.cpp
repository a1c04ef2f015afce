// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window puts library windows: the tiles in a scroll area, and the corner at
// which a new window opens in sight.
#include <QList>
#include <QRect>
#include <QTest>

#include "shell/tiling.h"
#include "shell/window_placement.h"

// Runs tiledRectsInScrollArea and freePlacement over tables of plain rectangles, with no window
// created. Qt Test calls each _data function first to fill the rows, then the function of the same
// name once per row, where QFETCH reads the columns back by name and type. Rows must therefore
// give their values in column order. The metatype declaration is what lets a column hold a
// TileDirection.
Q_DECLARE_METATYPE(shell::TileDirection)

using shell::TileDirection;

class PlacementTest : public QObject {
    Q_OBJECT

  private slots:
    void tilesInAScrollArea_data() {
        QTest::addColumn<QSize>("viewport");
        QTest::addColumn<QList<QSize>>("minimumSizes");
        QTest::addColumn<TileDirection>("direction");
        QTest::addColumn<QList<QRect>>("rects");
        // Scroll bars are 10 thick in every case.
        QTest::newRow("room for all: no bar")
            << QSize(100, 50) << QList<QSize>{{20, 20}, {20, 20}} << TileDirection::SideBySide
            << QList<QRect>{{0, 0, 50, 50}, {50, 0, 50, 50}};
        QTest::newRow("exactly the room: no bar")
            << QSize(100, 50) << QList<QSize>{{50, 50}, {50, 50}} << TileDirection::SideBySide
            << QList<QRect>{{0, 0, 50, 50}, {50, 0, 50, 50}};
        // 60 + 60 = 120 is over the width of 100, so a bar takes 10 from the height: the tiles are
        // 40 high, keep their minimum widths and run past the viewport.
        QTest::newRow("too wide side by side: the horizontal bar's strip is left free")
            << QSize(100, 50) << QList<QSize>{{60, 10}, {60, 10}} << TileDirection::SideBySide
            << QList<QRect>{{0, 0, 60, 40}, {60, 0, 60, 40}};
        QTest::newRow("too tall one above the other: the vertical bar's strip is left free")
            << QSize(100, 50) << QList<QSize>{{10, 30}, {10, 30}} << TileDirection::OneAboveTheOther
            << QList<QRect>{{0, 0, 90, 30}, {0, 30, 90, 30}};
        // The horizontal bar leaves 50 - 10 = 40 of height, less than the 45 needed. The tiles
        // keep their 45, although without that bar 45 would have fitted in 50.
        QTest::newRow("the horizontal bar makes them too tall: both bars")
            << QSize(100, 50) << QList<QSize>{{60, 45}, {60, 45}} << TileDirection::SideBySide
            << QList<QRect>{{0, 0, 60, 45}, {60, 0, 60, 45}};
        // The width of 150 brings the horizontal bar, so the two share 50 - 10 = 40 of height, 20
        // each. The second is as wide as the viewport, 100, not as its neighbour.
        QTest::newRow("one window wider than the area, one above the other")
            << QSize(100, 50) << QList<QSize>{{150, 10}, {10, 10}}
            << TileDirection::OneAboveTheOther << QList<QRect>{{0, 0, 150, 20}, {0, 20, 100, 20}};
        QTest::newRow("no window")
            << QSize(100, 50) << QList<QSize>{} << TileDirection::SideBySide << QList<QRect>{};
    }
    void tilesInAScrollArea() {
        QFETCH(QSize, viewport);
        QFETCH(QList<QSize>, minimumSizes);
        QFETCH(TileDirection, direction);
        QFETCH(QList<QRect>, rects);
        QCOMPARE(shell::tiledRectsInScrollArea(viewport, 10, minimumSizes, direction), rects);
    }

    void newWindowCorner_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QList<QRect>>("covered");
        QTest::addColumn<QList<QRect>>("windows");
        QTest::addColumn<QPoint>("corner");
        const QRect area(0, 0, 800, 500);
        QTest::newRow("empty area") << area << QList<QRect>{} << QList<QRect>{} << QPoint(0, 0);
        QTest::newRow("tool windows at the right edge")
            << area << QList<QRect>{{600, 0, 208, 317}, {600, 330, 313, 400}} << QList<QRect>{}
            << QPoint(0, 0);
        QTest::newRow("a tool window over the top left corner: beside it")
            << area << QList<QRect>{{0, 0, 408, 340}} << QList<QRect>{} << QPoint(408, 0);
        QTest::newRow("beside the open window")
            << area << QList<QRect>{} << QList<QRect>{{0, 0, 225, 339}} << QPoint(225, 0);
        QTest::newRow("beside the open windows, short of the tool window")
            << area << QList<QRect>{{600, 0, 208, 500}} << QList<QRect>{{0, 0, 225, 339}}
            << QPoint(225, 0);
        // Further right the window would start at x = 450 and end at 675, under the tool window
        // that begins at 500. Below, 339 + 339 = 678 fits in 800.
        QTest::newRow("no room beside: below, rather than behind the tool window")
            << QRect(0, 0, 800, 800) << QList<QRect>{{500, 0, 300, 800}}
            << QList<QRect>{{0, 0, 225, 339}, {225, 0, 225, 339}} << QPoint(0, 339);
        // At x = 0 the window ends at 225, short of the tool window at 300, so overlapping the
        // open window is the accepted last resort.
        QTest::newRow("nothing free: over a window, never behind the tool window")
            << QRect(0, 0, 500, 400) << QList<QRect>{{300, 0, 200, 400}}
            << QList<QRect>{{0, 0, 300, 400}} << QPoint(0, 0);
        QTest::newRow("an area smaller than the window")
            << QRect(0, 0, 200, 200) << QList<QRect>{} << QList<QRect>{} << QPoint(0, 0);
    }
    void newWindowCorner() {
        QFETCH(QRect, area);
        QFETCH(QList<QRect>, covered);
        QFETCH(QList<QRect>, windows);
        QFETCH(QPoint, corner);
        // The expected corners are worked out for this one window size; another size means redoing
        // the rows.
        QCOMPARE(shell::freePlacement(area, covered, windows, QSize(225, 339)), corner);
    }
};

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
