// SPDX-License-Identifier: GPL-3.0-or-later
// What every library window does alike, whatever its kind, tested once as a table over the
// kinds: the window the factory makes, a read-only library, Import refusing other bitmaps and
// a file that is no bitmap.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "library/kinds/library_kinds.h"
#include "library/picture_files/png_file.h"
#include "library/pixels/rgba_image.h"
#include "library_windows/library_window.h"
#include "library_windows/library_window_base.h"
#include "tests/library_windows/fixtures/library_fixtures.h"
#include "tests/library_windows/fixtures/row_run_libraries.h"
#include "tests/library_windows/fixtures/window_scene.h"

using morvex::LibraryKind;

// QTest keeps table cells by metatype, so this declaration lets LibraryKind serve as a column type
// in addColumn and QFETCH. The macro specialises a Qt template, which is why it stands at global
// scope with the qualified name.
Q_DECLARE_METATYPE(morvex::LibraryKind)

namespace {

// Two pictures of the kind: HULL and MAP ids 4700 and 4800, SHIP groups 20001 and 20002, a
// mission picture (0) and a battle picture (1).
void writeTwoPictures(LibraryKind kind, const std::string& file) {
    // There is no default case: a kind outside these four would leave the file unwritten, so a new
    // kind needs its own pictures here.
    switch (kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map:
            fixtures::writeTwoByteLibrary(kind, file, {4700, 4800});
            break;
        case LibraryKind::Ship:
            fixtures::writeShipLibrary(file, {20001, 20002});
            break;
        case LibraryKind::Mission:
            // The order decides the rows: the mission becomes picture 0 and the battle picture 1,
            // while the file stores the ids 1 and 2001. That is why the read-only table expects
            // the captions 0 and 1 but the stored numbers 1 and 2001.
            fixtures::writeMissionLibrary(file, {fixtures::mission(1), fixtures::battle(2001)});
            break;
    }
}

// The numbers the file stores: SHIP group ids, the image ids of the other kinds.
std::vector<int> storedNumbers(LibraryKind kind, const std::string& file) {
    // A SHIP row is captioned with its group number, so an unwanted rename would show in the group
    // records and not in the image ids.
    return kind == LibraryKind::Ship ? fixtures::groupRecordIds(file) : fixtures::imageIds(file);
}

// Every kind gets the same file name, so the tests can run one body over all kinds. The lambda
// holds the kind by value and fills the library for the window.
struct Scene : fixtures::WindowScene {
    explicit Scene(LibraryKind kind)
        : WindowScene(kind, QStringLiteral("LIB_A.DAT"),
                      [kind](const std::string& file) { writeTwoPictures(kind, file); }) {}
    // The cast gives null for a window of another class, and the tests use the result directly, so
    // they rely on the factory's windows deriving from LibraryWindowBase. The scene keeps
    // ownership of the window.
    const LibraryWindowBase* base() const {
        return qobject_cast<const LibraryWindowBase*>(window.get());
    }
};

// What Import says of a picture the kind does not take: the file, its size and the kind's
// sizes.
QString refusalText(LibraryKind kind, const QString& file, int width, int height) {
    // Each arg() replaces the lowest marker left, so the order is file, width, height. A MAP
    // import of 17 x 16 gives "refused.bmp is 17 x 16; a MAP picture is 16 x 16".
    const QString size = QStringLiteral("%1 is %2 x %3; ").arg(file).arg(width).arg(height);
    switch (kind) {
        case LibraryKind::Hull:
            return size + QStringLiteral("a HULL picture is 32 x 32");
        case LibraryKind::Map:
            return size + QStringLiteral("a MAP picture is 16 x 16");
        case LibraryKind::Ship:
            return size + QStringLiteral("a SHIP picture is 180 x 180");
        case LibraryKind::Mission:
            return size +
                   QStringLiteral("a BATTLE/MISSION picture is 510 x 260, 260 x 260 or 100 x 75");
    }
    // Reached only when the kind matches no case; the empty string then fails the comparison with
    // the message shown.
    return {};
}

// The last size the kind's Import takes (BATTLE/MISSION: the small mission picture).
morvex::PictureSize goodSize(LibraryKind kind) {
    const morvex::KindDescription& d = morvex::describe(kind);
    // The index is the count less one, so each description needs at least one size.
    return d.sizes[d.size_count - 1];
}

// Shared by the tests that need nothing but the kind. newRow takes a C string, so cli_name has to
// end in a null character.
void addKindRows() {
    QTest::addColumn<LibraryKind>("kind");
    for (const morvex::KindDescription& d : morvex::kLibraryKinds) {
        QTest::newRow(d.cli_name.data()) << d.kind;
    }
}

}  // namespace

// Qt Test calls each test slot once per row of the slot with the same name and "_data". Each call
// makes its own workspace or Scene, so no row sees the files or messages of another.
class EveryKindWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void factoryMakesTheKindsWindow_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<QString>("name");
        // Indexed by the kind's code less one: code 1 takes "TfHULL" and code 4 takes "TfMIS". The
        // order must follow the codes, and a kind with code 5 needs a fifth name, or the index
        // runs past the array.
        const char* names[] = {"TfHULL", "TfMAP", "TfSHIP", "TfMIS"};
        for (const morvex::KindDescription& d : morvex::kLibraryKinds) {
            QTest::newRow(d.cli_name.data()) << d.kind << QString::fromLatin1(names[d.code - 1]);
        }
    }
    void factoryMakesTheKindsWindow() {
        QFETCH(LibraryKind, kind);
        QFETCH(QString, name);
        fixtures::Workspace workspace;
        // The unique_ptr deletes the window at the end of the test. As the window also carries
        // WA_DeleteOnClose, closing it here would delete it a second time.
        std::unique_ptr<LibraryWindow> window(createLibraryWindow(kind, workspace.programFolder()));
        QCOMPARE(window->objectName(), name);
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        // The path is only stored and read back, so no such file has to exist.
        window->setLibraryPath(QStringLiteral("/x/LIB_B.DAT"));
        QCOMPARE(window->libraryPath(), QStringLiteral("/x/LIB_B.DAT"));
        // Nothing read yet: nothing to export, import or add.
        for (const char* button : {"Button2", "Button3", "Button4"}) {
            QVERIFY(!fixtures::control<QPushButton>(window.get(), button)->isEnabled());
        }
    }

    // Listed and exported, never changed: no Import, no rename.
    void readOnlyLibraryIsListedButNotChanged_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("exported");  // the second picture's file below Output
        QTest::addColumn<std::vector<int>>("stored");
        // 5000 is free in this library and a multiple of 100, so its refusal comes from the
        // read-only state and not from the number. The exported name joins the group id and the
        // image id.
        QTest::newRow("hull") << LibraryKind::Hull << "5000" << QStringList{"4700", "4800"}
                              << "hull_26000_4800.bmp" << std::vector<int>{4700, 4800};
        QTest::newRow("map") << LibraryKind::Map << "5000" << QStringList{"4700", "4800"}
                             << "map_14800_4800.bmp" << std::vector<int>{4700, 4800};
        QTest::newRow("ship") << LibraryKind::Ship << "20100" << QStringList{"20001", "20002"}
                              << "ship_20002.bmp" << std::vector<int>{20001, 20002};
        QTest::newRow("mission") << LibraryKind::Mission << "7" << QStringList{"0", "1"}
                                 << "BATTLE_1.bmp" << std::vector<int>{1, 2001};
    }
    void readOnlyLibraryIsListedButNotChanged() {
        QFETCH(LibraryKind, kind);
        QFETCH(QString, typed);
        QFETCH(QStringList, captions);
        QFETCH(QString, exported);
        QFETCH(std::vector<int>, stored);
        Scene scene(kind);
        // The window has already read the library as a writable one, so the changed code takes
        // effect only with the refresh click that follows.
        fixtures::setKindCode(scene.file(), 0);
        scene.button("Button1")->click();
        QCOMPARE(scene.w()->windowTitle(), scene.caption() + QStringLiteral(" readonly"));
        QCOMPARE(fixtures::listCaptions(scene.w()), captions);
        QVERIFY(!scene.button("Button3")->isEnabled());
        // False means that no edit could be made at all. A number that is merely refused still
        // gets an editor, and editCaption then returns true.
        QVERIFY(!fixtures::editCaption(scene.w(), 0, typed));
        QCOMPARE(fixtures::listCaptions(scene.w()), captions);
        // The timer is what writes a rename later; idle, together with the unchanged file below,
        // it shows that no write is waiting.
        QVERIFY(!scene.w()->findChild<QTimer*>("Timer")->isActive());
        QCOMPARE(storedNumbers(kind, scene.file()), stored);

        // Row 1 is the second picture, the one whose file name the table gives.
        fixtures::selectRows(scene.w(), {1});
        scene.button("Button2")->click();
        QVERIFY(QFile::exists(scene.workspace.outputFolder() + "/" + exported));
        // The count covers the whole test, so it also shows that the refused edit raised no
        // message.
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("1 picture exported to ") + scene.workspace.outputFolder());
        // Compared again because exporting must only read the library.
        QCOMPARE(storedNumbers(kind, scene.file()), stored);
    }

    void importRefusesOtherBitmaps_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The 24-bit rows all have a wrong size on purpose: colour depth alone is no ground for
        // refusal, as the test after this one shows.
        QTest::newRow("hull 24-bit MAP size") << LibraryKind::Hull << 24 << 16 << 16;
        QTest::newRow("hull one row too many") << LibraryKind::Hull << 8 << 32 << 33;
        QTest::newRow("hull the MAP size") << LibraryKind::Hull << 8 << 16 << 16;
        QTest::newRow("map 24-bit HULL size") << LibraryKind::Map << 24 << 32 << 32;
        QTest::newRow("map one column too many") << LibraryKind::Map << 8 << 17 << 16;
        QTest::newRow("map the HULL size") << LibraryKind::Map << 8 << 32 << 32;
        QTest::newRow("ship 24-bit 180 x 181") << LibraryKind::Ship << 24 << 180 << 181;
        QTest::newRow("ship one row too many") << LibraryKind::Ship << 8 << 180 << 181;
        QTest::newRow("ship one column too few") << LibraryKind::Ship << 8 << 179 << 180;
        // 260 x 260 is a size of BATTLE/MISSION, so this row shows that a size is checked against
        // the window's own kind and not against all of them.
        QTest::newRow("ship a mission picture") << LibraryKind::Ship << 8 << 260 << 260;
        QTest::newRow("mission 24-bit 261 x 260") << LibraryKind::Mission << 24 << 261 << 260;
        // This row and the next two miss each of the three BATTLE/MISSION sizes by a single row,
        // so a check of the width alone would let them through.
        QTest::newRow("mission 260 x 261") << LibraryKind::Mission << 8 << 260 << 261;
        QTest::newRow("mission 510 x 259") << LibraryKind::Mission << 8 << 510 << 259;
        QTest::newRow("mission 100 x 76") << LibraryKind::Mission << 8 << 100 << 76;
        QTest::newRow("mission a ship picture") << LibraryKind::Mission << 8 << 180 << 180;
        // bits 32: a PNG file with an alpha channel.
        QTest::newRow("hull PNG 40 x 40") << LibraryKind::Hull << 32 << 40 << 40;
        QTest::newRow("map PNG of the HULL size") << LibraryKind::Map << 32 << 32 << 32;
        QTest::newRow("ship PNG 200 x 180") << LibraryKind::Ship << 32 << 200 << 180;
        QTest::newRow("mission PNG 260 x 200") << LibraryKind::Mission << 32 << 260 << 200;
    }
    // A refused bitmap says why under "Format error", takes back "<- Add" and leaves the
    // preview of the picture imported before as it was.
    void importRefusesOtherBitmaps() {
        QFETCH(LibraryKind, kind);
        QFETCH(int, bits);
        QFETCH(int, width);
        QFETCH(int, height);
        Scene scene(kind);
        const morvex::PictureSize good = goodSize(kind);
        // A good picture goes in first. Without it there would be no preview, number or imported
        // picture to lose, and the checks after the refusal would hold for nothing.
        QVERIFY(scene.importPicture(
            fixtures::halfBackgroundPicture(good.width, good.height, 0x00FF00u, 0xFF00FFu)));
        // Null for the kinds without this label, so each check of it below is guarded.
        QLabel* kindLabel = scene.w()->findChild<QLabel*>("Label1");  // BATTLE/MISSION only
        if (kindLabel != nullptr) {
            QCOMPARE(kindLabel->text(), QStringLiteral("mission id:"));
        }
        // Kept as an image so that the comparison at the end is by pixels and not by pixmap
        // identity.
        const QImage shownBefore = scene.image()->pixmap().toImage();
        QVERIFY(!shownBefore.isNull());
        const QRect panelBefore = scene.panel()->geometry();

        const QString name =
            bits == 32 ? QStringLiteral("craft.png") : QStringLiteral("refused.bmp");
        const QString file = scene.workspace.filePath(name);
        if (bits == 32) {
#ifndef MORVEX_HAVE_PNG
            // QSKIP leaves the test function, so without libpng only the 32-bit rows are skipped.
            QSKIP("PNG files are not written without libpng");
#endif
            QVERIFY(
                morvex::write_png_file(file.toStdString(), morvex::RgbaImage(width, height)).ok());
        } else if (bits == 24) {
            fixtures::write24BitBmp(file.toStdString(), width, height);
        } else {
            fixtures::write8BitBmp(file.toStdString(), width, height);
        }
        QVERIFY(!scene.importFile(file));
        // One message in all: the good import before it showed none.
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].text, refusalText(kind, name, width, height));
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Format error"));
        QCOMPARE(scene.prompts.beeps, 1);
        QVERIFY(!scene.spin()->isEnabled());
        QVERIFY(!scene.base()->importedPicture());
        if (kindLabel != nullptr) {
            QCOMPARE(kindLabel->text(), QString());
        }
        QCOMPARE(scene.image()->pixmap().toImage(), shownBefore);
        QCOMPARE(scene.panel()->geometry(), panelBefore);
    }

    // A picture of more colours than a palette holds is taken when its size is the kind's.
    void importTakesA24BitPictureOfTheKindsSize_data() {
        addKindRows();
    }
    void importTakesA24BitPictureOfTheKindsSize() {
        QFETCH(LibraryKind, kind);
        Scene scene(kind);
        const morvex::PictureSize good = goodSize(kind);
        const QString bmp = scene.workspace.filePath("colours.bmp");
        // The size is right and only the depth differs from the 8-bit pictures, so a failure here
        // points at the handling of colours.
        fixtures::write24BitBmp(bmp.toStdString(), good.width, good.height);
        QVERIFY(scene.importFile(bmp));
        QVERIFY(scene.prompts.messages.isEmpty());
        QVERIFY(scene.base()->importedPicture());
        QCOMPARE(scene.base()->importedPicture()->width, good.width);
        QCOMPARE(scene.base()->importedPicture()->height, good.height);
    }

    // No message box, no beep: the status bar says it (status_reasons_test.cpp).
    void importOfAFileThatIsNoBitmapSaysNothing_data() {
        addKindRows();
    }
    void importOfAFileThatIsNoBitmapSaysNothing() {
        QFETCH(LibraryKind, kind);
        Scene scene(kind);
        const QString panelCaption = scene.panel()->caption();
        // The name ends in .bmp, so it is the content and not the suffix that makes the import
        // fail.
        const QString text = scene.workspace.filePath("notes.bmp");
        fixtures::writeTextFile(text.toStdString(), "no bitmap here");
        QVERIFY(!scene.importFile(text));
        QVERIFY(scene.prompts.messages.isEmpty());
        QCOMPARE(scene.prompts.beeps, 0);
        QCOMPARE(scene.panel()->caption(), panelCaption);

        // Nor after a picture was accepted, whose "<- Add" it takes back.
        const morvex::PictureSize good = goodSize(kind);
        QVERIFY(scene.importPicture(
            fixtures::halfBackgroundPicture(good.width, good.height, 0x00FF00u, 0xFF00FFu)));
        QVERIFY(!scene.importFile(text));
        QVERIFY(scene.prompts.messages.isEmpty());
        QCOMPARE(scene.prompts.beeps, 0);
        // A failed import drops the earlier picture even though it shows no message, so a later
        // Add cannot store a picture other than the one last chosen.
        QVERIFY(!scene.base()->importedPicture());
    }
    // "<- Add" on a library that became a folder: an "Error" naming the file, the folder left
    // as it is, the list read again (empty) and nothing left to add.
    void addToALibraryReplacedByAFolderTells_data() {
        addKindRows();
    }
    void addToALibraryReplacedByAFolderTells() {
        QFETCH(LibraryKind, kind);
        Scene scene(kind);
        const morvex::PictureSize good = goodSize(kind);
        // Import comes before the library is replaced, because "<- Add" can be clicked only while
        // a picture waits.
        QVERIFY(scene.importPicture(
            fixtures::halfBackgroundPicture(good.width, good.height, 0x00FF00u, 0xFF00FFu)));
        scene.replaceLibraryByFolder();
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY2(scene.prompts.messages[0].text.contains(scene.fileName),
                 qPrintable(scene.prompts.messages[0].text));
        QCOMPARE(scene.prompts.beeps, 1);
        QVERIFY(QFileInfo(scene.path).isDir());
        // The empty list shows that the failed Add read the path again and did not keep the rows
        // from before.
        QCOMPARE(fixtures::listCaptions(scene.w()), QStringList());
        QVERIFY(!scene.button("Button4")->isEnabled());
    }
};

// Creates the application object the widgets need and runs the slots. The .moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(EveryKindWindowTest)
#include "every_kind_window_test.moc"
