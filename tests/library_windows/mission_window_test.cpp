// SPDX-License-Identifier: GPL-3.0-or-later
// MissionWindow driven through its real controls, on BATTLE/MISSION libraries made in the test, and
// the rules by which it tells the three picture kinds apart.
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
#include <filesystem>

#include "fixtures/library_fixtures.h"
#include "fixtures/row_run_libraries.h"
#include "library/container/dat_records.h"
#include "library/kinds/mission_picture_kinds.h"
#include "library/picture_files/bmp_file.h"
#include "library_windows/caption_panel.h"
#include "library_windows/mission_window.h"
#include "library_windows/swatch_strip.h"
#include "tests/library_windows/fixtures/window_scene.h"
#include "tests/support/scripted_prompts.h"

using fixtures::battle;
using fixtures::control;
using fixtures::mission;
using fixtures::MissionPicture;
using fixtures::smallMission;
using mission_pictures::PictureKind;
using morvex::LibraryKind;

// Writes a library file into a scratch workspace, opens the window on it, works the widgets, then
// compares the list, the recorded prompts and the file read back from disk. Scene ties this
// together: its base takes a callback that writes the file and gives access to the widgets, the
// workspace and the prompts. The expected values rest on one rule: the number shown is the image
// id less a base, 2000 for battles, 1 for missions and 1000 for small missions. Table-driven tests
// take their rows from the method of the same name ending in _data, and the metatype declarations
// let pictures and lists of pictures travel through those columns.
Q_DECLARE_METATYPE(fixtures::MissionPicture)
Q_DECLARE_METATYPE(std::vector<fixtures::MissionPicture>)

namespace {

// The name turns up in the window title and in error texts. refreshListsNumbersAndTypes spells the
// title out, so a new name here needs a change there too.
const QString kFileName = QStringLiteral("MISSION_A.DAT");
constexpr morvex::Colour kColour = 0x3264C8u;  // red 200, green 100, blue 50
// kColour as an opaque QRgb. A Colour keeps red in its low byte (0x3264C8 has C8 = 200 there),
// while QRgb keeps blue there and alpha on top, hence FF C8 64 32.
constexpr QRgb kShownColour = 0xFFC86432u;

QString statusText(QWidget* window) {
    return control<QStatusBar>(window, "StatusBar1")->currentMessage();
}

// The window on a BATTLE/MISSION library of the given pictures, in kColour.
struct Scene : fixtures::WindowScene {
    // The lambda holds the picture list by reference, and callers pass temporaries. It may
    // therefore run only while the scene is being constructed; a base that kept it for later would
    // read a dead vector.
    explicit Scene(const std::vector<MissionPicture>& pictures = {})
        : WindowScene(LibraryKind::Mission, kFileName, [&](const std::string& file) {
              fixtures::writeMissionLibrary(file, pictures, kColour);
          }) {}
    // Gives null when the window is of another class, so a test that uses the result depends on
    // LibraryKind::Mission having opened a MissionWindow.
    MissionWindow* mis() const { return qobject_cast<MissionWindow*>(window.get()); }
    QLabel* label() const { return control<QLabel>(w(), "Label1"); }
    QWidget* strip() const { return control<QWidget>(w(), "Image2"); }
    // Imports a picture with a magenta background and a green rest. The size is the one thing that
    // varies, and it decides which kind the window takes the picture for.
    bool importOfSize(int width, int height) {
        return importPicture(fixtures::halfBackgroundPicture(width, height, 0x00FF00u, 0xFF00FFu));
    }
};

}  // namespace

// Each test builds its own Scene, so no library, prompt or widget state passes from one test to
// the next, and the tests can run singly or in another order.
class MissionWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // --- The window.

    void refreshListsNumbersAndTypes() {
        // The kinds are mixed on purpose: rows follow the order of the file, not the number or the
        // kind. Ids 0 and 2100 lie outside the mission range of 1 to 999.
        Scene scene({battle(2005), smallMission(1003), mission(6), mission(0), mission(2100),
                     battle(2000)});
        // Id less base, row by row: 2005 - 2000 = 5, 1003 - 1000 = 3, 6 - 1 = 5, 0 - 1 = -1, 2100
        // - 1 = 2099 and 2000 - 2000 = 0. Two rows show 5 without a clash, since their ids differ.
        QCOMPARE(fixtures::listColumn(scene.w(), 0),
                 QStringList({"5", "3", "5", "-1", "2099", "0"}));
        // The type does not follow from the id: 2100 lies just past the battle ids, yet the entry
        // is listed as MISSION because of its picture. Lower case "mission" marks the small kind.
        QCOMPARE(fixtures::listColumn(scene.w(), 1),
                 QStringList({"BATTLE", "mission", "MISSION", "MISSION", "MISSION", "BATTLE"}));
        QCOMPARE(statusText(scene.w()), QStringLiteral("6 pictures"));
        QCOMPARE(scene.w()->windowTitle(), QStringLiteral("MISSION (MISSION_A.DAT)"));
        QVERIFY(scene.button("Button3")->isEnabled());
        // Export waits for a selection and Add waits for an imported picture, so both start
        // disabled, while Import is ready at once.
        QVERIFY(!scene.button("Button2")->isEnabled());
        QVERIFY(!scene.button("Button4")->isEnabled());
        const mission_pictures::LargestNumbers& largest = scene.mis()->largestNumbers();
        QCOMPARE(largest.number(PictureKind::Battle), 5);
        // The mission shown as 2099 does not count here. If it did, the next suggestion would be
        // pushed to the end of the mission range although nearly all of it is free.
        QCOMPARE(largest.number(PictureKind::Mission), 5);
        QCOMPARE(largest.number(PictureKind::SmallMission), 3);
        // Refresh leaves the spin edit alone.
        QCOMPARE(scene.spin()->value(), 0);
    }

    void emptyLibraryListsNothing() {
        Scene scene;
        QCOMPARE(fixtures::listRowCount(scene.w()), 0);
        QCOMPARE(statusText(scene.w()), QStringLiteral("0 pictures"));
        // With no battle picture the largest id counts as 0, and 0 - 2000 gives -2000. Code that
        // suggests a next number has to raise such a value to 0, as the "first battle" row further
        // down expects.
        QCOMPARE(scene.mis()->largestNumbers().number(PictureKind::Battle), -2000);
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // Each kind's thumbnail at its place in the 105 x 105 icon; the rest is clear.
    void iconsPlaceEachKindsThumbnail_data() {
        QTest::addColumn<MissionPicture>("picture");
        QTest::addColumn<QPoint>("coloured");    // in the thumbnail's right half
        QTest::addColumn<QPoint>("background");  // in the thumbnail's left half
        QTest::addColumn<QPoint>("outside");
        // The thumbnail covers x 0 to 104 and y 26 to 77. Its left half is background and has to
        // come out transparent, so (20, 60) is clear although it lies inside the thumbnail.
        QTest::newRow("battle 105 x 52 at (0, 26)")
            << battle(2000) << QPoint(80, 60) << QPoint(20, 60) << QPoint(80, 20);
        // Corner pixels catch an offset of one: (104, 77) is the last pixel inside, and (104, 78)
        // is the first row below.
        QTest::newRow("battle, below")
            << battle(2000) << QPoint(104, 77) << QPoint(0, 26) << QPoint(104, 78);
        QTest::newRow("mission 52 x 52 at (26, 26)")
            << mission(1) << QPoint(70, 50) << QPoint(30, 50) << QPoint(90, 50);
        // The square runs from 26 to 77 both ways, since 26 + 52 - 1 = 77. The top right and
        // bottom left corners are probed, then the row just above.
        QTest::newRow("mission, above")
            << mission(1) << QPoint(77, 26) << QPoint(26, 77) << QPoint(77, 25);
        QTest::newRow("small mission 40 x 30 at (32, 37)")
            << smallMission(1000) << QPoint(65, 50) << QPoint(40, 50) << QPoint(65, 30);
        // The last column is 32 + 40 - 1 = 71 and the last row is 37 + 30 - 1 = 66, so x = 72 is
        // the first clear column on the right.
        QTest::newRow("small mission, right")
            << smallMission(1000) << QPoint(71, 66) << QPoint(32, 37) << QPoint(72, 66);
    }
    void iconsPlaceEachKindsThumbnail() {
        QFETCH(MissionPicture, picture);
        QFETCH(QPoint, coloured);
        QFETCH(QPoint, background);
        QFETCH(QPoint, outside);
        Scene scene({picture});
        QCOMPARE(scene.list()->iconSize(), QSize(105, 105));
        const QImage icon = fixtures::listIcon(scene.w(), 0);
        QCOMPARE(icon.size(), QSize(105, 105));
        // Compared as whole ARGB values, so the thumbnail has to be fully opaque and scaling must
        // not blend the colour with its neighbours at the probed pixels.
        QCOMPARE(uint(icon.pixel(coloured)), uint(kShownColour));
        QCOMPARE(qAlpha(icon.pixel(background)), 0);
        QCOMPARE(qAlpha(icon.pixel(outside)), 0);
    }

    void iconOfAnotherWidthIsClear() {
        // A 300 x 300 picture fits none of the three kinds. It is still listed, with the mission
        // base (5 - 1 = 4), and its icon keeps the full size, so the rows stay aligned.
        Scene scene({{5, 300, 300}});
        QCOMPARE(fixtures::listColumn(scene.w(), 0), QStringList({"4"}));
        const QImage icon = fixtures::listIcon(scene.w(), 0);
        QCOMPARE(icon.size(), QSize(105, 105));
        QCOMPARE(qAlpha(icon.pixel(52, 52)), 0);
    }

    // The edited number gets the id base of the entry's type; each kind keeps to its ids.
    void editedNumberIsCheckedAndWrittenLater_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("written");  // the new image id; 0 when refused
        // Rows: battle 2005 (5), mission 6 (5), small mission 1003 (3), mission 0 (-1),
        // mission 2100 (2099).
        QTest::newRow("small mission 3 to 7") << 2 << "7" << 1007;
        // The top of the small range: 999 + 1000 = 1999. One more would give 2000, the first
        // battle id, so the next row is refused.
        QTest::newRow("small mission to 999") << 2 << "999" << 1999;
        QTest::newRow("small mission to 1000 refused") << 2 << "1000" << 0;
        QTest::newRow("mission to 0") << 1 << "0" << 1;
        QTest::newRow("mission to 998") << 1 << "998" << 999;
        // 999 + 1 = 1000 is the first small mission id. The mission limit is therefore 998, one
        // lower than that of the small kind.
        QTest::newRow("mission to 999 refused") << 1 << "999" << 0;
        QTest::newRow("mission to 1000 refused") << 1 << "1000" << 0;
        QTest::newRow("mission to -1 refused") << 1 << "-1" << 0;
        QTest::newRow("battle to 99") << 0 << "99" << 2099;
        QTest::newRow("battle to 0") << 0 << "0" << 2000;
        // 100 + 2000 = 2100 is past the last battle id, 2099.
        QTest::newRow("battle to 100 refused") << 0 << "100" << 0;
        QTest::newRow("battle to 999 refused") << 0 << "999" << 0;
        QTest::newRow("text refused") << 0 << "five" << 0;
        QTest::newRow("empty refused") << 1 << "" << 0;
        // An entry whose present id is out of range can still be renumbered, as long as the new
        // number is in range. The check looks at the typed value, not at the old one.
        QTest::newRow("mission -1 (id 0) to 4") << 3 << "4" << 5;
        QTest::newRow("mission 2099 (id 2100) back into range") << 4 << "7" << 8;
        QTest::newRow("a number in use") << 1 << "4" << 5;
        // Image id 6 is entry 2's: the game would show only one of the two.
        QTest::newRow("mission to 5, another mission's, refused") << 3 << "5" << 0;
        // Two other entries already show 5, but their ids are 2005 and 6. What has to be unique is
        // the id, and 1005 is free.
        QTest::newRow("small mission to 5, which other kinds show") << 2 << "5" << 1005;
    }
    void editedNumberIsCheckedAndWrittenLater() {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(int, written);
        Scene scene({battle(2005), mission(6), smallMission(1003), mission(0), {2100, 260, 260}});
        // Image ids in file order, which is also the row order. The captions below are the same
        // entries less their bases, so the two lists must change together.
        const std::vector<int> before{2005, 6, 1003, 0, 2100};
        const QStringList captions{"5", "5", "3", "-1", "2099"};
        QVERIFY(fixtures::editCaption(scene.w(), row, typed));
        auto* timer = scene.w()->findChild<QTimer*>("Timer");
        // Just after the edit the file still holds the old ids, for accepted and refused input
        // alike. Accepted input reaches the disk later, through the timer.
        QCOMPARE(fixtures::imageIds(scene.file()), before);
        if (written == 0) {
            // A refused number leaves the old caption in place, so the list goes on showing what
            // the file holds.
            QCOMPARE(fixtures::listCaptions(scene.w()), captions);
            // The rename timer is what writes a rename: idle, it has nothing to write.
            QVERIFY(!timer->isActive());
            QCOMPARE(fixtures::imageIds(scene.file()), before);
            return;
        }
        QStringList shown = captions;
        // The list shows the typed number at once, before the file is written.
        shown[row] = typed;
        QCOMPARE(fixtures::listCaptions(scene.w()), shown);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 150);
        std::vector<int> after = before;
        // One id changes and the entry keeps its position, so renumbering does not reorder the
        // records.
        after[std::size_t(row)] = written;
        // QTRY_COMPARE keeps the event loop running while it polls, which the rename timer needs
        // in order to fire. A plain QCOMPARE would look too early.
        QTRY_COMPARE(fixtures::imageIds(scene.file()), after);
        QCOMPARE(fixtures::listCaptions(scene.w()), shown);
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    void exportWritesEachKindUnderItsName() {
        // The fourth picture is left unselected. It would be exported as MISSION_8.bmp (9 - 1), so
        // the exact file list below also proves that export keeps to the selection.
        Scene scene({battle(2005), mission(6), smallMission(1003), mission(9)});
        fixtures::selectRows(scene.w(), {0, 1, 2});
        scene.button("Button2")->click();
        QCOMPARE(QDir(scene.workspace.outputFolder()).entryList(QDir::Files, QDir::Name),
                 QStringList({"BATTLE_5.bmp", "MISSION_5.bmp", "sMISSION_3.bmp"}));
        // One message sums up the whole export, with one beep, rather than one for each picture.
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("3 pictures exported to ") + scene.workspace.outputFolder());
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Export"));
        QCOMPARE(scene.prompts.beeps, 1);

        const struct {
            const char* name;
            int width;
            int height;
        } files[] = {
            {"BATTLE_5.bmp", 510, 260}, {"MISSION_5.bmp", 260, 260}, {"sMISSION_3.bmp", 100, 75}};
        for (const auto& f : files) {
            // The files are read back by the library's own reader, so size, depth and pixels are
            // checked, not just the names.
            const auto bmp = morvex::read_bmp_file(
                (scene.workspace.outputFolder() + "/" + f.name).toStdString());
            QVERIFY2(bmp.ok(), f.name);
            QCOMPARE(bmp->bits_per_pixel, 8);
            QCOMPARE(bmp->width, f.width);
            QCOMPARE(bmp->height, f.height);
            // The top left pixel belongs to the background, which is written as black since the
            // BMP is checked as 8 bits per pixel. The opposite corner keeps its colour without any
            // scaling.
            QCOMPARE(bmp->bitmap->colour_at(0, 0), morvex::kBlack);
            QCOMPARE(bmp->bitmap->colour_at(f.width - 1, f.height - 1), kColour);
        }
    }

    void exportNamesWhatItCouldNotWrite() {
        // Two different reasons to fail: this second entry has a size that is none of the three
        // kinds', and the one added below has the right size but damaged data.
        Scene scene({mission(1), {7, 300, 300}});
        // A third entry whose row-run data ends after one row.
        morvex::NewImage broken;
        broken.image_format = morvex::kFormatRowRun;
        broken.width = broken.height = 260;
        broken.group_id = morvex::kMissionGroupId;
        broken.image_id = 3;
        broken.palette = {0};
        // Data for a single row, although the header above promises 260. The entry can be listed
        // from its header and fails only once the pixels are decoded.
        broken.pixels = {1, 0x81, 199, 0, 0};
        QVERIFY(morvex::append_image(scene.file(), broken).ok());
        // The entry was appended behind the window's back, so the list has to be read again before
        // its third row can be selected.
        scene.button("Button1")->click();
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList({"0", "6", "2"}));
        fixtures::selectRows(scene.w(), {0, 1, 2});
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        const QString text = scene.prompts.messages[0].text;
        QVERIFY2(text.startsWith("1 of 3 pictures exported"), qPrintable(text));
        // Failed pictures are named by the number in the list, not by their ids: id 7 shows as 6
        // and id 3 as 2. They come in row order.
        QVERIFY2(text.contains("Could not decode:\n6\n2"), qPrintable(text));
        QCOMPARE(QDir(scene.workspace.outputFolder()).entryList(QDir::Files),
                 QStringList({"MISSION_0.bmp"}));
    }

    // The preview keeps its width and takes the picture's proportions; the strip follows.
    void previewFitsThePicture_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("imageHeight");
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<int>("stripTop");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("spinMaximum");
        // The image stays 204 wide, so its height is 204 * 260 / 510 = 104. The panel adds 8 above
        // and below (120), and the strip starts 8 under the panel: 152 + 120 + 8 = 280. The spin
        // maximum is the last id less the base, 2099 - 2000 = 99.
        QTest::newRow("battle") << 510 << 260 << 104 << 120 << 280 << "BATTLE id:" << 99;
        QTest::newRow("mission") << 260 << 260 << 204 << 220 << 380 << "MISSION id:" << 998;
        // 204 * 75 / 100 = 153, then 153 + 16 = 169 and 152 + 169 + 8 = 329. The label differs
        // from that of a mission in its case alone.
        QTest::newRow("small mission") << 100 << 75 << 153 << 169 << 329 << "mission id:" << 999;
    }
    void previewFitsThePicture() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, imageHeight);
        QFETCH(int, panelHeight);
        QFETCH(int, stripTop);
        QFETCH(QString, label);
        QFETCH(int, spinMaximum);
        Scene scene({mission(1)});
        // Until a picture is imported the panel lists the accepted sizes. The import clears this
        // caption, as checked below.
        QCOMPARE(scene.panel()->caption(), QStringLiteral("510x260  260x260 100x75"));
        QVERIFY(scene.importOfSize(width, height));
        QCOMPARE(scene.image()->geometry(), QRect(8, 8, 204, imageHeight));
        QCOMPARE(scene.panel()->geometry(), QRect(264, 152, 223, panelHeight));
        QCOMPARE(scene.strip()->geometry(), QRect(264, stripTop, 193, 32));
        QCOMPARE(scene.label()->text(), label);
        QCOMPARE(scene.spin()->maximum(), spinMaximum);
        QVERIFY(scene.spin()->isEnabled());
        QCOMPARE(scene.panel()->caption(), QString());
        // The background (the colour of pixel (0, 0)) is clear; the rest keeps its colour.
        const QImage shown = scene.image()->pixmap().toImage();
        // The pixmap keeps the picture's own size and the widget does the fitting, so pixels can
        // be probed at picture coordinates.
        QCOMPARE(shown.size(), QSize(width, height));
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
        QCOMPARE(uint(shown.pixel(width - 1, height - 1)), 0xFF00FF00u);
    }

    // Add stores the spin value plus the id base of the imported picture's kind.
    void addStoresUnderTheSuggestedNumber_data() {
        QTest::addColumn<std::vector<MissionPicture>>("pictures");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("suggested");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("listed");
        const std::vector<MissionPicture> missions{mission(1), mission(2), mission(3), mission(4),
                                                   mission(5)};
        // Ids 1 to 5 show as 0 to 4, so the suggestion is 5 and the stored id 5 + 1 = 6.
        QTest::newRow("mission after 1 to 5") << missions << 260 << 260 << 5 << 6 << "5";
        // Missions do not count for battles: with no battle in the library the suggestion is 0,
        // stored as 2000.
        QTest::newRow("first battle") << missions << 510 << 260 << 0 << 2000 << "0";
        QTest::newRow("first small mission") << missions << 100 << 75 << 0 << 1000 << "0";
        // The last free number of a kind can still be suggested: 98 + 1 = 99, stored as 2099. One
        // step further is the case addRefusesANumberInUse covers.
        QTest::newRow("battle 98 exists")
            << std::vector<MissionPicture>{battle(2098)} << 510 << 260 << 99 << 2099 << "99";
        QTest::newRow("mission 997 exists")
            << std::vector<MissionPicture>{mission(998)} << 260 << 260 << 998 << 999 << "998";
        QTest::newRow("small mission 998 exists")
            << std::vector<MissionPicture>{smallMission(1998)} << 100 << 75 << 999 << 1999 << "999";
        // Even in an empty library the first mission gets id 1, not 0, because the base is added
        // to the suggested 0.
        QTest::newRow("empty library")
            << std::vector<MissionPicture>{} << 260 << 260 << 0 << 1 << "0";
    }
    void addStoresUnderTheSuggestedNumber() {
        QFETCH(std::vector<MissionPicture>, pictures);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, suggested);
        QFETCH(int, stored);
        QFETCH(QString, listed);
        Scene scene(pictures);
        QVERIFY(scene.importOfSize(width, height));
        QCOMPARE(scene.spin()->value(), suggested);
        scene.button("Button4")->click();

        const auto records = fixtures::records(scene.file());
        QCOMPARE(records.size(), pictures.size() + 1);
        // New pictures go to the end of the file, so the last record is the added one, and the
        // last caption checked below belongs to it.
        const morvex::ImageRecord& added = records.back();
        QCOMPARE(int(added.image_id), stored);
        // The three kinds share one group, so a record's kind cannot be read from its group id.
        QCOMPARE(int(added.group_id), 15210);
        QCOMPARE(added.image_format, morvex::kFormatRowRun);
        QCOMPARE(int(added.block_width), width);
        QCOMPARE(int(added.block_height), height);
        QCOMPARE(fixtures::listCaptions(scene.w()).back(), listed);
        QCOMPARE(statusText(scene.w()), QString::asprintf("%d pictures", int(pictures.size()) + 1));
        // After a successful Add the window drops the picture and disables the controls, so a
        // second click cannot store the same picture again.
        QVERIFY(!scene.button("Button4")->isEnabled());
        QVERIFY(!scene.spin()->isEnabled());
        QVERIFY(scene.image()->pixmap().isNull());
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // The suggestion stops at the kind's last number; when a picture holds it, Add refuses.
    void addRefusesANumberInUse_data() {
        QTest::addColumn<std::vector<MissionPicture>>("pictures");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("said");
        // 99 + 1 would be 100, so the suggestion stays at 99, whose id 2099 is taken. The message
        // gives the number as shown, not the id.
        QTest::newRow("battle 99") << std::vector<MissionPicture>{battle(2099)} << 510 << 260
                                   << "99 is already used in " + kFileName;
        QTest::newRow("mission 998") << std::vector<MissionPicture>{mission(999)} << 260 << 260
                                     << "998 is already used in " + kFileName;
        QTest::newRow("small mission 999") << std::vector<MissionPicture>{smallMission(1999)} << 100
                                           << 75 << "999 is already used in " + kFileName;
    }
    void addRefusesANumberInUse() {
        QFETCH(std::vector<MissionPicture>, pictures);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, said);
        Scene scene(pictures);
        // The whole file is compared byte for byte, since a refusal must come before anything is
        // written, headers included.
        const std::vector<char> before = fixtures::fileBytes(scene.file());
        QVERIFY(scene.importOfSize(width, height));
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(scene.prompts.messages[0].text, said);
        QCOMPARE(fixtures::fileBytes(scene.file()), before);
    }

    void spinCannotLeaveTheKindsIds() {
        Scene scene({mission(1)});
        QVERIFY(scene.importOfSize(510, 260));
        // The spin box cuts a value to its maximum, so 500 becomes 99. As an id, 500 + 2000 would
        // lie far outside the battle range.
        scene.spin()->setValue(500);
        QCOMPARE(scene.spin()->value(), 99);
        QVERIFY(scene.importOfSize(260, 260));
        // The second import has to raise the maximum from 99 to 998. With the battle limit still
        // in force, this would end at 99.
        scene.spin()->setValue(999);
        QCOMPARE(scene.spin()->value(), 998);
        scene.button("Button4")->click();
        // 998 + 1 = 999, the last mission id. An id of 1000 would fall into the small mission
        // range.
        QCOMPARE(fixtures::imageIds(scene.file()), std::vector<int>({1, 999}));
        QCOMPARE(fixtures::listColumn(scene.w(), 1), QStringList({"MISSION", "MISSION"}));
    }

    void addMakesAReadOnlyFileWritable() {
        namespace fs = std::filesystem;
        Scene scene({mission(1)});
        // Write permission is taken from owner, group and others once the window is open, so
        // opening the library is not affected and the test reaches the write made by Add.
        fs::permissions(scene.file(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        QVERIFY(scene.importOfSize(260, 260));
        scene.button("Button4")->click();
        // The write bit is checked as well as the content, because Add leaves the file writable
        // rather than restoring the read-only state.
        QVERIFY((fs::status(scene.file()).permissions() & fs::perms::owner_write) !=
                fs::perms::none);
        QCOMPARE(fixtures::imageIds(scene.file()), std::vector<int>({1, 2}));
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    void addToALibraryWhoseFolderIsGoneTells() {
        Scene scene({mission(1)});
        QVERIFY(scene.importOfSize(100, 75));
        // The folder goes after the import, so the picture is ready and Add is the step that
        // fails.
        QVERIFY(QDir(scene.workspace.libraryPath("")).removeRecursively());
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY(scene.prompts.messages[0].text.contains(kFileName));
        // The failed Add must not leave a new file behind at the old path.
        QVERIFY(!QFile::exists(scene.path));
    }

    // A battle picture that alternates with its background at every pixel needs 510 ops a
    // row; the encoder refuses it and the library is not touched.
    void addOfAPictureTheEncoderRefusesTells() {
        Scene scene({mission(1)});
        const std::vector<char> before = fixtures::fileBytes(scene.file());
        morvex::Bitmap8 striped(510, 260, {0x000000u, 0xFFFFFFu});
        for (int y = 0; y < 260; ++y) {
            // Odd columns get index 1 and even ones stay at the background, so no run is longer
            // than one pixel: 255 of each, 510 runs in a row.
            for (int x = 1; x < 510; x += 2) {
                striped.at(x, y) = 1;
            }
        }
        QVERIFY(scene.importPicture(striped));
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        // The message has to state the limit of 255, so the user can tell why a picture of the
        // right size was refused.
        QVERIFY2(scene.prompts.messages[0].text.contains("255"),
                 qPrintable(scene.prompts.messages[0].text));
        QCOMPARE(fixtures::fileBytes(scene.file()), before);
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList({"0"}));
    }

    void swatchStripColoursThePanel_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("green at 40") << 40 << QColor(0, 255, 0);
        QTest::newRow("black at 100") << 100 << QColor(0, 0, 0);
        QTest::newRow("white") << 170 << QColor(255, 255, 255);
    }
    void swatchStripColoursThePanel() {
        QFETCH(int, x);
        QFETCH(QColor, colour);
        Scene scene({mission(1)});
        // The strip reacts to the release of the button, so no press is sent. The x position alone
        // picks the colour; y = 16 is halfway down the 32 pixel strip.
        QTest::mouseRelease(scene.strip(), Qt::LeftButton, {}, QPoint(x, 16));
        QCOMPARE(scene.panel()->backgroundColour(), colour);
    }

    void swatchStripStillWorksAfterItMoved() {
        Scene scene({mission(1)});
        // A small mission moves the strip up from y = 384 to 329. The click is given in the
        // strip's own coordinates, so x = 40 must still pick green.
        QVERIFY(scene.importOfSize(100, 75));
        QTest::mouseRelease(scene.strip(), Qt::LeftButton, {}, QPoint(40, 16));
        QCOMPARE(scene.panel()->backgroundColour(), QColor(0, 255, 0));
    }

    void layout() {
        Scene scene;
        QWidget* w = scene.w();
        QCOMPARE(w->size(), QSize(514, 448));
        // The status bar takes the bottom 19 pixels, which leaves 448 - 19 = 429 for the list.
        // Both are derived from the window height, so they have to change together.
        QCOMPARE(scene.list()->geometry(), QRect(0, 0, 257, w->height() - 19));
        QCOMPARE(scene.list()->model()->columnCount(), 2);
        QCOMPARE(scene.list()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Battle / Mission"));
        QCOMPARE(scene.list()->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Type"));
        QVERIFY(scene.list()->header()->isVisible());
        QCOMPARE(scene.list()->columnWidth(0), 160);
        QCOMPARE(scene.list()->columnWidth(1), 79);
        QCOMPARE(scene.list()->palette().color(QPalette::Text), QColor(128, 128, 255));
        QCOMPARE(scene.list()->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(scene.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(scene.button("Button1")->geometry(), QRect(264, 24, 81, 25));
        QCOMPARE(scene.button("Button2")->geometry(), QRect(264, 56, 81, 25));
        QCOMPARE(scene.button("Button3")->geometry(), QRect(264, 88, 81, 25));
        QCOMPARE(scene.button("Button4")->geometry(), QRect(366, 88, 81, 25));
        QCOMPARE(scene.spin()->geometry(), QRect(366, 56, 81, 22));
        QCOMPARE(scene.spin()->minimum(), 0);
        // With no picture imported the spin has the widest of the three limits, 999. An import
        // narrows it to the limit of the picture's kind.
        QCOMPARE(scene.spin()->maximum(), 999);
        QCOMPARE(scene.label()->pos(), QPoint(368, 40));
        QCOMPARE(scene.label()->text(), QString());
        QCOMPARE(scene.button("ExportPng")->geometry(), QRect(366, 120, 81, 25));
        // These are the positions before any import. The panel is 221 high and the strip starts at
        // 384, while importing a square picture gives 220 and 380, so the values here cannot be
        // derived with the sums used for the preview.
        QCOMPARE(scene.panel()->geometry(), QRect(264, 152, 223, 221));
        QCOMPARE(scene.image()->geometry(), QRect(8, 8, 204, 204));
        QCOMPARE(scene.strip()->geometry(), QRect(264, 384, 193, 32));
        QCOMPARE(control<QStatusBar>(w, "StatusBar1")->geometry(),
                 QRect(0, w->height() - 19, w->width(), 19));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MissionWindowTest)
#include "mission_window_test.moc"
