// SPDX-License-Identifier: GPL-3.0-or-later
// ShipWindow driven through its real controls, on SHIP libraries made in the test.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "fixtures/library_fixtures.h"
#include "fixtures/row_run_libraries.h"
#include "library/container/dat_records.h"
#include "library/picture_files/bmp_file.h"
#include "library_windows/caption_panel.h"
#include "library_windows/ship_window.h"
#include "library_windows/swatch_strip.h"
#include "tests/library_windows/fixtures/window_scene.h"
#include "tests/support/scripted_prompts.h"

using fixtures::control;
using morvex::LibraryKind;

namespace {

// The library name in every scene; the tests look for it again in the window title and in the
// error messages.
const QString kFileName = QStringLiteral("SHIP_A.DAT");
constexpr morvex::Colour kColour = 0x3264C8u;  // red 200, green 100, blue 50

// The list shows a group id as its plain decimal number, so expected captions keep the order and
// the duplicates of the ids given.
QStringList asCaptions(const QList<int>& ids) {
    QStringList captions;
    for (int id : ids) {
        captions << QString::number(id);
    }
    return captions;
}

std::vector<int> asVector(const QList<int>& ids) {
    return {ids.begin(), ids.end()};
}

QString statusText(QWidget* window) {
    return control<QStatusBar>(window, "StatusBar1")->currentMessage();
}

// The window on a SHIP library of the given groups, in kColour.
struct Scene : fixtures::WindowScene {
    // The library is written by the callback handed to the base. It holds groupIds by reference,
    // so it must run before this constructor returns.
    explicit Scene(const QList<int>& groupIds = {})
        : WindowScene(LibraryKind::Ship, kFileName, [&](const std::string& file) {
              fixtures::writeShipLibrary(file, asVector(groupIds), kColour);
          }) {}
    // The cast gives null when the window is not a ShipWindow. The base keeps ownership, so the
    // pointer is good only while the scene lives.
    ShipWindow* ship() const { return qobject_cast<ShipWindow*>(window.get()); }
    // Joined without a separator, so programFolder() has to end in one.
    QString shipTmp() const { return workspace.programFolder() + QStringLiteral("SHIP.tmp"); }
    // This overload hides the base's function of the same name, so the call inside has to be
    // qualified to reach the one with two arguments.
    bool importPicture(const morvex::Bitmap8& picture) {
        return WindowScene::importPicture(picture, QStringLiteral("ship.bmp"));
    }
    // Columns 0 to 89 are the background and 90 to 179 are green; the pixel checks after an import
    // or an add rely on that split.
    bool importGoodBitmap() {
        return importPicture(fixtures::halfBackgroundPicture(180, 180, 0x00FF00u, 0xFF00FFu));
    }
};

}  // namespace

// Each test builds its own Scene and so its own library. A slot whose name ends in _data fills the
// rows for the test of the same name, which Qt Test then runs once per row.
class ShipWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // The suggested number is the largest id plus one, held within 20001 to 20254. So 20010 in an
    // unsorted list gives 20011, an empty library gives 20001, and both 20254 and 20300 give
    // 20254.
    void refreshListsTheGroupIds_data() {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("suggested");
        QTest::newRow("empty") << QList<int>{} << 20001;
        QTest::newRow("one") << QList<int>{20001} << 20002;
        QTest::newRow("unsorted") << QList<int>{20005, 20003, 20010, 20004} << 20011;
        QTest::newRow("the last") << QList<int>{20002, 20254} << 20254;
        QTest::newRow("numbers of the game past the last") << QList<int>{20300, 20010} << 20254;
        QTest::newRow("duplicates") << QList<int>{20007, 20007} << 20008;
    }
    // Captions must come in file order, not sorted, and a number held twice is listed and counted
    // twice: 20007, 20007 gives "2 pictures".
    void refreshListsTheGroupIds() {
        QFETCH(QList<int>, ids);
        QFETCH(int, suggested);
        Scene scene(ids);
        QCOMPARE(fixtures::listCaptions(scene.w()), asCaptions(ids));
        QCOMPARE(statusText(scene.w()), QString::asprintf("%d pictures", int(ids.size())));
        QCOMPARE(scene.spin()->value(), suggested);
        QCOMPARE(scene.ship()->pictureCount(), int(ids.size()));
        // The largest element of an empty list cannot be dereferenced, so that case is compared
        // with 0 instead.
        QCOMPARE(scene.ship()->largestGroupId(),
                 ids.isEmpty() ? 0 : *std::max_element(ids.begin(), ids.end()));
        QCOMPARE(scene.w()->windowTitle(), QStringLiteral("SHIP (SHIP_A.DAT)"));
        // Nothing is selected and nothing is imported yet, so Button2, which exports, and Button4,
        // which adds, are off, and so is the spin box.
        QVERIFY(scene.button("Button1")->isEnabled());
        QVERIFY(!scene.button("Button2")->isEnabled());
        QVERIFY(scene.button("Button3")->isEnabled());
        QVERIFY(!scene.button("Button4")->isEnabled());
        QVERIFY(!scene.spin()->isEnabled());
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // The 180 pixel picture is halved to 90, so its middle falls at column 45: column 10 samples
    // the background half and column 80 the coloured one.
    void iconsAreThumbnailsOnTheListsBlack() {
        Scene scene({20001});
        QCOMPARE(scene.list()->iconSize(), QSize(90, 90));
        const QImage icon = fixtures::listIcon(scene.w(), 0);
        QCOMPARE(icon.size(), QSize(90, 90));
        // The left half is the picture's background, stored as skips: black, so clear.
        QCOMPARE(qAlpha(icon.pixel(10, 45)), 0);
        // A QImage pixel is 0xAARRGGBB while kColour has red in its lowest byte, so 0x3264C8 reads
        // back as C8, 64, 32 behind a full alpha.
        QCOMPARE(uint(icon.pixel(80, 45)), 0xFFC86432u);
    }

    // Button1 reads the file again. It is clicked after each change of the kind code, so that the
    // window has been through code 0 before code 3 returns.
    void readOnlyWindowIsWritableAgainWhenTheFileIs() {
        Scene scene({20001});
        fixtures::setKindCode(scene.file(), 0);
        scene.button("Button1")->click();
        fixtures::setKindCode(scene.file(), 3);
        scene.button("Button1")->click();
        QCOMPARE(scene.w()->windowTitle(), QStringLiteral("SHIP (SHIP_A.DAT)"));
        QVERIFY(scene.button("Button3")->isEnabled());
    }

    // A typed number must lie in 20001 to 20254 and be held by no other entry. The edited entry is
    // the one with 20005, so typing 20005 is accepted, while 20003 is refused. A bare 5 is not
    // completed to 20005.
    void editedNumberIsCheckedAndWrittenLater_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("below the first") << "20000" << false;
        QTest::newRow("past the last") << "20255" << false;
        QTest::newRow("text") << "ship" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("picture number alone") << "5" << false;
        QTest::newRow("the first") << "20001" << true;
        QTest::newRow("the last") << "20254" << true;
        QTest::newRow("a number another picture holds") << "20003" << false;
        QTest::newRow("its own number") << "20005" << true;
    }
    void editedNumberIsCheckedAndWrittenLater() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        Scene scene({20003, 20005, 20007});
        // The edit has to go through for refused numbers too, so this result does not tell whether
        // the number was accepted.
        QVERIFY(fixtures::editCaption(scene.w(), 1, typed));
        auto* timer = scene.w()->findChild<QTimer*>("Timer");
        const std::vector<int> before{20003, 20005, 20007};
        // Nothing is written at once, whatever was typed.
        QCOMPARE(fixtures::groupRecordIds(scene.file()), before);
        if (!accepted) {
            QCOMPARE(fixtures::listCaptions(scene.w()), QStringList({"20003", "20005", "20007"}));
            // The rename timer is what writes a rename: idle, it has nothing to write.
            QVERIFY(!timer->isActive());
            QCOMPARE(fixtures::groupRecordIds(scene.file()), before);
            // The group id is stored in the group record and again in the image record, so both
            // are checked: a rename must change the two together or neither.
            QCOMPARE(fixtures::imageGroupIds(scene.file()), before);
            return;
        }
        // The list shows the new number at once, while the file still holds the old one until the
        // timer ticks.
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList({"20003", typed, "20007"}));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 150);
        const std::vector<int> after{20003, typed.toInt(), 20007};
        // The wait runs the event loop, without which the timer could not tick. For the entry's
        // own number the expected ids equal the old ones, so it passes at once.
        QTRY_COMPARE(fixtures::groupRecordIds(scene.file()), after);
        QCOMPARE(fixtures::imageGroupIds(scene.file()), after);
        // The image ids do not change: a SHIP picture is known by its group.
        QCOMPARE(fixtures::imageIds(scene.file()), std::vector<int>({1, 1, 1}));
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    void renameOfAChangedFileWritesNothingAndRefreshes() {
        Scene scene({20003, 20005});
        // The file changes behind the window, which still lists 20005. Positions count from 1, so
        // entry 2 is row 1 of the list. The rename from 20005 to 20100 then finds 20009 in that
        // place and matches nothing.
        QVERIFY(morvex::renumber_ship_group(scene.file(), 2, 20005, 20009).ok());
        QVERIFY(fixtures::editCaption(scene.w(), 1, "20100"));
        // Until the tick the list shows 20100; the refresh that follows the unmatched rename
        // replaces it with what the file holds.
        QTRY_COMPARE(fixtures::listCaptions(scene.w()), QStringList({"20003", "20009"}));
        QCOMPARE(fixtures::groupRecordIds(scene.file()), std::vector<int>({20003, 20009}));
    }

    // The edit comes first, while the library is still readable. Then a folder takes the file's
    // place, so the pending rename fails when it is written.
    void renameOfAnUnwritableLibraryTellsAndRefreshes() {
        Scene scene({20003});
        QVERIFY(fixtures::editCaption(scene.w(), 0, "20004"));
        QVERIFY(QFile::remove(scene.path));
        QVERIFY(QDir().mkpath(scene.path));
        QTRY_COMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY2(scene.prompts.messages[0].text.contains(kFileName),
                 qPrintable(scene.prompts.messages[0].text));
        // The refresh after the failure finds no library to read, so the list ends up empty rather
        // than keeping the old caption.
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList());
    }

    void exportWritesTheSelectedPictures() {
        Scene scene({20001, 20002, 20003, 20004});
        // Row 1 is left out, so 20002 must be missing from the output. entryList sorts by name,
        // which makes the comparison independent of the order of writing.
        fixtures::selectRows(scene.w(), {0, 2, 3});
        scene.button("Button2")->click();
        QDir output(scene.workspace.outputFolder());
        QCOMPARE(output.entryList(QDir::Files),
                 QStringList({"ship_20001.bmp", "ship_20003.bmp", "ship_20004.bmp"}));
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("3 pictures exported to ") + scene.workspace.outputFolder());
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Export"));
        QCOMPARE(scene.prompts.beeps, 1);

        const auto bmp = morvex::read_bmp_file(
            (scene.workspace.outputFolder() + "/ship_20003.bmp").toStdString());
        QVERIFY(bmp.ok());
        QCOMPARE(bmp->bits_per_pixel, 8);
        QCOMPARE(bmp->width, 180);
        QCOMPARE(bmp->height, 180);
        QCOMPARE(bmp->bitmap->palette.size(), std::size_t(256));
        // A BMP has no transparency here: the skipped background half comes out as black, and the
        // other half keeps its colour.
        QCOMPARE(bmp->bitmap->colour_at(0, 0), morvex::kBlack);
        QCOMPARE(bmp->bitmap->colour_at(179, 179), kColour);
    }

    // The five bytes read as a row with 1 op, the op 0x81 for a run of 129 - 128 = 1 pixel, its
    // two bytes 199 and 0, and a 0 that ends the data. That is far short of a whole picture.
    void exportNamesThePicturesThatDoNotDecode() {
        Scene scene({20001});
        // A second picture whose row-run data ends after its first row.
        QVERIFY(morvex::add_ship_group(scene.file(), scene.shipTmp().toStdString(), 20002, {0},
                                       {1, 0x81, 199, 0, 0})
                    .ok());
        // The group was added to the file directly, so the window lists it only after reading the
        // file again.
        scene.button("Button1")->click();
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList({"20001", "20002"}));
        fixtures::selectRows(scene.w(), {0, 1});
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        const QString text = scene.prompts.messages[0].text;
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Export"));
        QVERIFY2(text.startsWith("1 of 2 pictures exported"), qPrintable(text));
        QVERIFY2(text.contains("Could not decode:\n20002"), qPrintable(text));
        // The picture that does not decode leaves no file behind, and it does not stop the other
        // from being exported.
        QCOMPARE(QDir(scene.workspace.outputFolder()).entryList(QDir::Files),
                 QStringList({"ship_20001.bmp"}));
    }

    void exportNamesTheFilesThatCouldNotBeWritten() {
        Scene scene({20001, 20002});
        // A file where the output folder belongs: no folder can be made there.
        QVERIFY(QDir(scene.workspace.outputFolder()).removeRecursively());
        QFile blocker(scene.workspace.outputFolder());
        // Opening for writing creates the file, and closing it leaves it there empty, under the
        // very path the export needs as a folder.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        fixtures::selectRows(scene.w(), {1});
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        const QString text = scene.prompts.messages[0].text;
        QVERIFY2(text.startsWith("0 of 1 pictures exported"), qPrintable(text));
        QVERIFY2(text.contains("ship_20002.bmp"), qPrintable(text));
    }

    void importShowsThePictureOverThePanelsColour() {
        Scene scene({20001});
        // With no picture imported the panel's caption gives the expected size; it is cleared once
        // a picture is shown.
        QCOMPARE(scene.panel()->caption(), QStringLiteral("180 x 180"));
        QVERIFY(scene.importGoodBitmap());
        QVERIFY(scene.spin()->isEnabled());
        QCOMPARE(scene.spin()->value(), 20002);
        QCOMPARE(scene.panel()->caption(), QString());
        const QImage shown = scene.image()->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(180, 180));
        // The background (the colour of pixel (0, 0)) is clear; the rest keeps its colour.
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
        // Columns 89 and 90 are the two sides of the split, so an error of one pixel in the clear
        // area would show here.
        QCOMPARE(qAlpha(shown.pixel(89, 100)), 0);
        QCOMPARE(uint(shown.pixel(90, 100)), 0xFF00FF00u);
        const platform::FileDialogRequest& dialog = scene.prompts.dialogs.front();
        QCOMPARE(dialog.title, QStringLiteral("Open BMP"));
        QCOMPARE(dialog.filter, QStringLiteral("Pictures (*.png *.bmp)|*.png;*.bmp"));
    }

    // The spin moves on to the stored number plus one, but not past 20254: adding 20254 leaves it
    // at 20254, although that number is now taken.
    void addAppendsAGroupUnderTheSpinsNumber_data() {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("typed");  // 0: keep the suggested number
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("next");
        QTest::newRow("empty library") << QList<int>{} << 0 << 20001 << 20002;
        QTest::newRow("the suggested number") << QList<int>{20001, 20005} << 0 << 20006 << 20007;
        QTest::newRow("a number of the user's") << QList<int>{20001} << 20100 << 20100 << 20101;
        QTest::newRow("the last") << QList<int>{20253} << 0 << 20254 << 20254;
    }
    void addAppendsAGroupUnderTheSpinsNumber() {
        QFETCH(QList<int>, ids);
        QFETCH(int, typed);
        QFETCH(int, stored);
        QFETCH(int, next);
        Scene scene(ids);
        // Taken before the import and the add, to be compared later with the copy in SHIP.tmp.
        const std::vector<char> before = fixtures::fileBytes(scene.file());
        QVERIFY(scene.importGoodBitmap());
        if (typed != 0) {
            scene.spin()->setValue(typed);
        }
        scene.button("Button4")->click();

        std::vector<int> expected = asVector(ids);
        // The new group goes to the end of the file whatever its number, so the added one is the
        // last record and the last row of the list.
        expected.push_back(stored);
        QCOMPARE(fixtures::groupRecordIds(scene.file()), expected);
        QCOMPARE(fixtures::imageGroupIds(scene.file()), expected);
        QStringList captions = asCaptions(ids);
        captions << QString::number(stored);
        QCOMPARE(fixtures::listCaptions(scene.w()), captions);
        QCOMPARE(statusText(scene.w()), QString::asprintf("%d pictures", int(expected.size())));
        const morvex::ImageRecord added = fixtures::records(scene.file()).back();
        QCOMPARE(added.image_format, morvex::kFormatRowRun);
        QCOMPARE(int(added.block_width), 180);
        QCOMPARE(int(added.block_height), 180);
        QCOMPARE(int(added.image_id), 1);
        // The copy taken before the rewrite holds the library as it was.
        QCOMPARE(fixtures::fileBytes(scene.shipTmp().toStdString()), before);
        // After an add the window is back as it was before the import: the spin shows the next
        // number but is off, Button4 is off and the picture is gone, until another import.
        QCOMPARE(scene.spin()->value(), next);
        QVERIFY(!scene.spin()->isEnabled());
        QVERIFY(!scene.button("Button4")->isEnabled());
        QVERIFY(scene.image()->pixmap().isNull());
        QCOMPARE(scene.panel()->caption(), QString());
        QVERIFY(scene.prompts.messages.isEmpty());

        // The added picture is listed like any other: its background clear, its colour kept.
        const QImage icon = fixtures::listIcon(scene.w(), int(expected.size()) - 1);
        QCOMPARE(qAlpha(icon.pixel(10, 45)), 0);
        QCOMPARE(uint(icon.pixel(80, 45)), 0xFF00FF00u);
    }

    void addRefusesANumberInUse() {
        Scene scene({20001, 20002});
        const std::vector<char> before = fixtures::fileBytes(scene.file());
        QVERIFY(scene.importGoodBitmap());
        // The import suggests 20003, which is free, so the number in use has to be set by hand.
        scene.spin()->setValue(20002);
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("20002 is already used in SHIP_A.DAT"));
        QCOMPARE(fixtures::fileBytes(scene.file()), before);
        // An add copies the library to SHIP.tmp before rewriting it. No copy means that the number
        // was refused before any file was touched.
        QVERIFY(!QFile::exists(scene.shipTmp()));
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList({"20001", "20002"}));
    }

    // Entries are counted from 1 in the message, so row 2, which holds 20007, is entry 3. The
    // refusal is told in the status bar and the old caption returns.
    void editToANumberInUseSaysWhichEntryHoldsIt() {
        Scene scene({20003, 20005, 20007});
        QVERIFY(fixtures::editCaption(scene.w(), 0, "20007"));
        QCOMPARE(statusText(scene.w()), QStringLiteral("20007 is already used by entry 3"));
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList({"20003", "20005", "20007"}));
    }

    // The game reads the first byte of each run-op pixel pair as alpha: an added picture is
    // opaque, 255 in every pair.
    void addedPictureIsOpaqueInTheGame() {
        // The library starts empty, so the added picture is its only entry.
        Scene scene;
        QVERIFY(scene.importGoodBitmap());
        scene.button("Button4")->click();
        const auto contents = morvex::read_entries(scene.file());
        QVERIFY(contents.ok());
        QCOMPARE(contents->entries.size(), std::size_t(1));
        const std::vector<std::uint8_t>& data = contents->entries[0].pixels;
        int runPixels = 0;
        int opaque = 0;
        std::size_t pos = 0;
        // Each row starts with its number of ops, and a 0 there ends the walk. Ops 128 to 191 are
        // runs of op - 128 pixels with two bytes each; any other op is taken as a single byte. So
        // 1, 0x82 is a row with one run of 2 pixels, and four bytes follow.
        while (pos < data.size() && data[pos] != 0) {
            const int ops = data[pos++];
            for (int k = 0; k < ops && pos < data.size(); ++k) {
                const int op = data[pos++];
                for (int p = 0; op >= 128 && op < 192 && p < op - 128; ++p, pos += 2) {
                    ++runPixels;
                    opaque += data[pos] == 255 ? 1 : 0;
                }
            }
        }
        // The coloured half is 180 rows of 90 pixels, 16200 in all. Without this count a walk that
        // found no runs would pass the next check with 0 equal to 0.
        QCOMPARE(runPixels, 180 * 90);
        QCOMPARE(opaque, runPixels);
    }

    void addToALibraryWhoseFolderIsGoneTells() {
        Scene scene({20001});
        QVERIFY(scene.importGoodBitmap());
        // The folder goes only after the import, so the failure falls on the add itself.
        QVERIFY(QDir(scene.workspace.libraryPath("")).removeRecursively());
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY(scene.prompts.messages[0].text.contains(kFileName));
        // A failed add must not leave a new library holding nothing but the added picture.
        QVERIFY(!QFile::exists(scene.path));
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList());
    }

    // The copy is made before the rewrite, so when it fails the rewrite must not begin: the
    // library keeps its bytes and the list its two entries.
    void addWithoutItsCopyTellsAndLeavesTheLibraryWhole() {
        Scene scene({20001, 20002});
        const std::vector<char> before = fixtures::fileBytes(scene.file());
        QVERIFY(scene.importGoodBitmap());
        // A folder with a file in it where the copy goes: the copy cannot be made.
        QVERIFY(QDir().mkpath(scene.shipTmp() + "/held"));
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY2(scene.prompts.messages[0].text.contains("SHIP.tmp"),
                 qPrintable(scene.prompts.messages[0].text));
        QCOMPARE(fixtures::fileBytes(scene.file()), before);
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList({"20001", "20002"}));
    }

    // The samples fit six swatches of 32 pixels each: 40 / 32 = 1 is green, 64 / 32 = 2 is the
    // first column of blue, and 191 / 32 = 5 is the last column of white.
    void swatchStripColoursThePanel_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << 5 << QColor(255, 0, 0);
        QTest::newRow("green at 40") << 40 << QColor(0, 255, 0);
        QTest::newRow("blue") << 64 << QColor(0, 0, 255);
        QTest::newRow("black at 100") << 100 << QColor(0, 0, 0);
        QTest::newRow("silver") << 150 << QColor(192, 192, 192);
        QTest::newRow("white") << 191 << QColor(255, 255, 255);
    }
    void swatchStripColoursThePanel() {
        QFETCH(int, x);
        QFETCH(QColor, colour);
        Scene scene({20001});
        auto* strip = control<SwatchStrip>(scene.w(), "Image2");
        QVERIFY(strip);
        // Only a release is sent, with no press before it, so the strip has to act on the release.
        // The y of 16 is the middle of its 32 rows.
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(x, 16));
        QCOMPARE(scene.panel()->backgroundColour(), colour);
    }

    void swatchStripWorksInAReadOnlyWindow() {
        Scene scene({20001});
        fixtures::setKindCode(scene.file(), 0);
        scene.button("Button1")->click();
        // The right button picks a colour as the left one does, and the panel's colour can be
        // changed even though the library cannot.
        QTest::mouseRelease(control<SwatchStrip>(scene.w(), "Image2"), Qt::RightButton, {},
                            QPoint(40, 16));
        QCOMPARE(scene.panel()->backgroundColour(), QColor(0, 255, 0));
    }

    void layout() {
        Scene scene;
        QWidget* w = scene.w();
        QCOMPARE(w->size(), QSize(411, 416));
        QCOMPARE(w->minimumWidth(), 394);
        // The list takes the full height less the 19 pixels of the status bar, which spans the
        // whole width below it.
        QCOMPARE(scene.list()->geometry(), QRect(0, 0, 177, w->height() - 19));
        QCOMPARE(scene.list()->model()->columnCount(), 1);
        QCOMPARE(scene.list()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("ships"));
        // A widget counts as visible only when its window is shown, so this also needs the scene
        // to have shown the window.
        QVERIFY(scene.list()->header()->isVisible());
        QCOMPARE(scene.list()->columnWidth(0), 159);
        QCOMPARE(scene.list()->palette().color(QPalette::Text), QColor(128, 128, 255));
        QCOMPARE(scene.list()->palette().color(QPalette::Base), QColor(Qt::black));
        QVERIFY(scene.list()->font().bold());
        QCOMPARE(scene.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(scene.button("Button1")->geometry(), QRect(184, 24, 81, 25));
        QCOMPARE(scene.button("Button2")->geometry(), QRect(184, 56, 81, 25));
        QCOMPARE(scene.button("Button3")->geometry(), QRect(184, 88, 81, 25));
        QCOMPARE(scene.button("Button4")->geometry(), QRect(296, 88, 81, 25));
        QCOMPARE(scene.spin()->geometry(), QRect(296, 56, 81, 22));
        // The same limits as for a number typed into the list, so the spin box cannot offer one
        // that an edit would refuse as out of range.
        QCOMPARE(scene.spin()->minimum(), 20001);
        QCOMPARE(scene.spin()->maximum(), 20254);
        QCOMPARE(scene.spin()->singleStep(), 1);
        QCOMPARE(scene.button("ExportPng")->geometry(), QRect(296, 120, 81, 25));
        QCOMPARE(scene.panel()->geometry(), QRect(184, 152, 197, 197));
        QCOMPARE(scene.image()->geometry(), QRect(8, 8, 180, 180));
        QCOMPARE(control<QWidget>(w, "Image2")->geometry(), QRect(184, 352, 193, 32));
        QCOMPARE(control<QStatusBar>(w, "StatusBar1")->geometry(),
                 QRect(0, w->height() - 19, w->width(), 19));
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests. The moc output
// is included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(ShipWindowTest)
#include "ship_window_test.moc"
