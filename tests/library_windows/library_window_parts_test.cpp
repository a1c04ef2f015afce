// SPDX-License-Identifier: GPL-3.0-or-later
// The small pieces the library windows share: the export message, picture conversions, the
// list's model, the swatch strip and the layout of each kind.
#include <QSignalSpy>
#include <QTest>

#include "library/operations/picture_import.h"
#include "library_windows/export_report.h"
#include "library_windows/library_list_model.h"
#include "library_windows/library_window_kinds.h"
#include "library_windows/picture_images.h"
#include "library_windows/swatch_strip.h"

// Checks what the export report, icon and picture conversions, list model, swatch strip and layout
// table return for values worked out by hand. Qt Test calls each private slot as a test; a slot
// ending in _data runs first and fills a table, and its partner then runs once for each row,
// reading it with QFETCH. The tests share no state, as each builds its own objects, so they can
// run in any order or alone. The layout table carries pointers to traits, and this macro makes
// that pointer type known to QVariant for it.
Q_DECLARE_METATYPE(const LibraryWindowTraits*)

class LibraryWindowPartsTest : public QObject {
    Q_OBJECT
  private slots:
    // The total in the message is the sum of written, unwritten and undecoded: 2 written and 1
    // unwritten give "2 of 3", and 0 written, 2 unwritten and 1 undecoded give "0 of 3". With no
    // failures the total is left out, and the noun follows the count.
    void exportMessages_data() {
        QTest::addColumn<int>("written");
        QTest::addColumn<QStringList>("unwritten");
        QTest::addColumn<QStringList>("undecoded");
        QTest::addColumn<QString>("message");
        QTest::newRow("all written")
            << 3 << QStringList() << QStringList() << "3 pictures exported to /o";
        QTest::newRow("one written")
            << 1 << QStringList() << QStringList() << "1 picture exported to /o";
        QTest::newRow("one file not written")
            << 2 << QStringList{"/o/hull_1_2.bmp"} << QStringList()
            << "2 of 3 pictures exported to /o\n\nCould not write:\n/o/hull_1_2.bmp";
        // Both failure lists are filled here to fix their order: unwritten paths come before
        // undecoded names, each list under its own heading after a blank line.
        QTest::newRow("nothing written")
            << 0 << QStringList{"/o/a.bmp", "/o/b.bmp"} << QStringList{"20001"}
            << "0 of 3 pictures exported to /o\n\nCould not write:\n/o/a.bmp\n/o/b.bmp"
               "\n\nCould not decode:\n20001";
    }
    void exportMessages() {
        QFETCH(int, written);
        QFETCH(QStringList, unwritten);
        QFETCH(QStringList, undecoded);
        QFETCH(QString, message);
        const ExportReport report{written, unwritten, undecoded, {}, QStringLiteral("/o")};
        QCOMPARE(report.message(), message);
        // An export is complete only when both lists are empty; the number written plays no part.
        QCOMPARE(report.complete(), unwritten.isEmpty() && undecoded.isEmpty());
    }

    // Only pixels equal to the given colour change. The match at (0, 1) becomes 0, so its colour
    // channels are cleared along with its alpha, while black at (0, 0) and green at (1, 0) stay
    // opaque.
    void listIconMakesTheTransparentColourClear() {
        morvex::ScreenImage decoded(2, 2, 0xFF000000u);
        decoded.at(1, 0) = 0xFF00FF00u;
        decoded.at(0, 1) = 0xFF010203u;
        const QImage icon = listIcon(std::move(decoded), 0xFF010203u);
        QCOMPARE(icon.size(), QSize(2, 2));
        QCOMPARE(uint(icon.pixel(0, 0)), 0xFF000000u);
        QCOMPARE(uint(icon.pixel(1, 0)), 0xFF00FF00u);
        QCOMPARE(uint(icon.pixel(0, 1)), 0u);
        // Without a transparent colour the pixels pass through unchanged.
        const QImage opaque = listIcon(morvex::ScreenImage(3, 1, 0xFF102030u), std::nullopt);
        QCOMPARE(uint(opaque.pixel(2, 0)), 0xFF102030u);
        // An empty picture gives a null image, even when a transparent colour is passed.
        QVERIFY(listIcon(morvex::ScreenImage(), 0u).isNull());
    }

    // Each icon is made once, when the view first asks for it, and is the same icon after.
    void listModelMakesEachIconOnce() {
        LibraryListModel model({QStringLiteral("Battle / Mission"), QStringLiteral("Type")});
        morvex::ScreenImage picture(4, 4, 0xFF00FF00u);
        picture.at(3, 3) = 0xFF000000u;
        std::vector<LibraryListEntry> entries;
        entries.push_back({{QStringLiteral("5"), QStringLiteral("MISSION")}, picture, 0xFF000000u});
        // This row has one text for two columns and no picture, so it covers the short and empty
        // entry.
        entries.push_back({{QStringLiteral("7")}, morvex::ScreenImage(), std::nullopt});
        model.setEntries(std::move(entries));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Type");

        const QVariant first = model.index(0, 0).data(Qt::DecorationRole);
        QCOMPARE(first.typeId(), QMetaType::QIcon);
        const QIcon icon = first.value<QIcon>();
        // Asking for the picture's own 4 x 4 size avoids scaling, which could blend neighbouring
        // pixels and spoil the exact colour checks.
        const QImage shown = icon.pixmap(QSize(4, 4)).toImage();
        QCOMPARE(uint(shown.pixel(1, 1)), 0xFF00FF00u);
        QCOMPARE(qAlpha(shown.pixel(3, 3)), 0);  // the transparent colour
        // Two icons built separately would have different cache keys, so equal keys show that the
        // second request returned the stored icon.
        QCOMPARE(model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 icon.cacheKey());
        // Only column 0 carries an icon; other columns return an invalid variant. A row without a
        // picture still answers in column 0, with a null icon.
        QVERIFY(!model.index(0, 1).data(Qt::DecorationRole).isValid());
        QVERIFY(model.index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsEditable));
    }

    void listModelTexts() {
        LibraryListModel model({QStringLiteral("hulls")});
        std::vector<LibraryListEntry> entries(2);
        entries[0].texts = QStringList{QStringLiteral("4700")};
        entries[1].texts = QStringList{QStringLiteral("4800")};
        model.setEntries(std::move(entries));
        // The spy has to exist before setText, since it records only signals sent after it is
        // connected.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setText(1, 0, QStringLiteral("5000"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.text(1), QStringLiteral("5000"));
        QCOMPARE(model.index(1, 0).data(Qt::EditRole).toString(), QStringLiteral("5000"));
        QCOMPARE(model.text(2), QString());  // past the end
        QCOMPARE(model.text(-1), QString());
        // With two rows, row 2 is one past the end: the call is ignored and dataChanged is not
        // sent, so the count stays at 1.
        model.setText(2, 0, QStringLiteral("1"));
        QCOMPARE(changed.size(), 1);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void paletteImageShowsThePalette() {
        morvex::Bitmap8 bitmap(3, 2,
                               {morvex::make_colour(255, 0, 0), morvex::make_colour(0, 0, 255)});
        bitmap.at(1, 0) = 1;
        // The palette has two entries, so index 7 has no colour and is drawn as opaque black.
        bitmap.at(2, 1) = 7;  // past the palette: black
        const QImage image = paletteImage(bitmap);
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(1, 0), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(2, 1), QColor(0, 0, 0));
        // Palette index 0 is the background here and turns clear, although its colour is red.
        // Index 1 keeps its blue, and the out-of-range index 7 stays black and opaque.
        const QImage clear = transparentBackgroundImage(bitmap);
        QCOMPARE(qAlpha(clear.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(clear.pixel(2, 0)), 0);
        QCOMPARE(clear.pixelColor(1, 0), QColor(0, 0, 255));
        QCOMPARE(clear.pixelColor(2, 1), QColor(0, 0, 0));
    }

    // Cells are 32 wide and own their left line: 31 / 32 = 0 is red, 32 / 32 = 1 is green and 191
    // / 32 = 5 is white. Column 192 is the closing line and belongs to no cell. The -3 row matters
    // because integer division would round -3 / 32 to 0, which is red, so negative positions need
    // their own check.
    void swatchChosenByReleasePoint_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<QColor>("colour");  // invalid: nothing chosen
        QTest::newRow("left line") << 0 << QColor(255, 0, 0);
        QTest::newRow("red") << 31 << QColor(255, 0, 0);
        QTest::newRow("green line") << 32 << QColor(0, 255, 0);
        QTest::newRow("green") << 40 << QColor(0, 255, 0);
        QTest::newRow("blue") << 64 << QColor(0, 0, 255);
        QTest::newRow("black") << 100 << QColor(0, 0, 0);
        QTest::newRow("silver") << 150 << QColor(192, 192, 192);
        QTest::newRow("white") << 191 << QColor(255, 255, 255);
        QTest::newRow("last column") << 192 << QColor();
        QTest::newRow("right of the strip") << 400 << QColor();
        QTest::newRow("left of the strip") << -3 << QColor();
    }
    void swatchChosenByReleasePoint() {
        QFETCH(int, x);
        QFETCH(QColor, colour);
        const std::optional<QColor> chosen = SwatchStrip::colourAt(x);
        QCOMPARE(chosen.has_value(), colour.isValid());
        if (chosen) {
            QCOMPARE(*chosen, colour);
        }
    }

    void swatchStripPicture() {
        const QImage picture = SwatchStrip::stripPicture();
        // Six cells of 32 and one closing line make 6 * 32 + 1 = 193 columns.
        QCOMPARE(picture.size(), QSize(193, 32));
        // The black lines stand at x = 0, 32, up to 192, and the next loop checks the top and
        // bottom rows, 0 and 31. Colours therefore fill the inside of a cell, from (1, 1) in the
        // first to (191, 30) in the last.
        for (int x = 0; x <= 192; x += 32) {
            for (int y = 0; y < 32; ++y) {
                QCOMPARE(picture.pixelColor(x, y), QColor(Qt::black));
            }
        }
        for (int x = 0; x < 193; ++x) {
            QCOMPARE(picture.pixelColor(x, 0), QColor(Qt::black));
            QCOMPARE(picture.pixelColor(x, 31), QColor(Qt::black));
        }
        QCOMPARE(picture.pixelColor(1, 1), QColor(255, 0, 0));
        QCOMPARE(picture.pixelColor(191, 30), QColor(255, 255, 255));
    }

    // Either mouse button reports a release, and the signal's first argument is the x position
    // within the strip, the same coordinate that colourAt takes.
    void swatchStripReportsReleases() {
        SwatchStrip strip;
        strip.show();
        QSignalSpy released(&strip, &SwatchStrip::released);
        QTest::mouseClick(&strip, Qt::RightButton, {}, QPoint(40, 10));
        QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(released.size(), 2);
        QCOMPARE(released[0][0].toInt(), 40);
        QCOMPARE(released[1][0].toInt(), 100);
        QCOMPARE(strip.cursor().shape(), Qt::PointingHandCursor);
    }

    // Each kind's window lives in its own rectangle: the controls fit inside the window and
    // right of the list, no two of them overlap, "Export PNG" has the same place below
    // "<- Add" in every kind, and the geometry is keyed by the kind it describes.
    void kindsAreLaidOutConsistently_data() {
        QTest::addColumn<const LibraryWindowTraits*>("traits");
        for (const morvex::KindDescription& kind : morvex::kLibraryKinds) {
            // The row stores the address of the traits, which must stay valid until the test reads
            // it, so windowTraits has to return a reference to lasting data and not to a
            // temporary.
            QTest::newRow(kind.cli_name.data()) << &windowTraits(kind.kind);
        }
    }
    void kindsAreLaidOutConsistently() {
        QFETCH(const LibraryWindowTraits*, traits);
        // Looking the traits up again by their own kind catches an entry filed under the wrong
        // kind.
        QCOMPARE(windowTraits(traits->kind).windowName, traits->windowName);
        const QRect client(QPoint(0, 0), traits->windowSize);
        // The area left for controls starts where the list ends and stops above the status bar.
        const QRect right(traits->listWidth, 0, client.width() - traits->listWidth,
                          client.height() - kStatusBarHeight);
        QList<QRect> controls{traits->spin, traits->panel};
        for (QPoint at : {traits->refreshAt, traits->exportAt, traits->importAt, traits->addAt,
                          traits->exportPngAt}) {
            controls << QRect(at, kButtonSize);
        }
        if (traits->swatchStripAt) {
            controls << QRect(*traits->swatchStripAt, QSize(193, 32));
        }
        // Starting j at i + 1 tests each pair once and never a control against itself. Rectangles
        // that merely touch do not intersect, so controls may sit edge to edge. On failure the
        // message gives the second control's position in the list above: 0 is spin, 1 is panel,
        // then the buttons in order.
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QVERIFY(right.contains(controls[i]));
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                QVERIFY2(!controls[i].intersects(controls[j]), qPrintable(QString::number(j)));
            }
        }
        QCOMPARE(traits->exportPngAt, traits->addAt + QPoint(0, 32));
        // The image rectangle is relative to the panel's top left corner, not the window's, so it
        // is compared with the panel moved to the origin.
        QVERIFY(QRect(QPoint(0, 0), traits->panel.size()).contains(traits->image));
        const morvex::KindDescription& kind = morvex::describe(traits->kind);
        QVERIFY(kind.caption_prefix.ends_with(" ("));
        QVERIFY(!morvex::import_sizes(traits->kind).empty());
        if (traits->swatchStripAt) {
            QVERIFY(right.contains(QRect(*traits->swatchStripAt, QSize(193, 32))));
        }
    }
};

// The widget and pixmap tests need an application object, which the generated main creates before
// running them. The moc file is included below because a Q_OBJECT class declared in a .cpp file
// needs its generated code in the same translation unit.
QTEST_MAIN(LibraryWindowPartsTest)
#include "library_window_parts_test.moc"
