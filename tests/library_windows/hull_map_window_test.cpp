// SPDX-License-Identifier: GPL-3.0-or-later
// The HULL and MAP windows (TfHULL, TfMAP) driven through their real controls, on libraries made in
// the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <utility>

#include "fixtures/library_fixtures.h"
#include "library/container/dat_records.h"
#include "library/io/file_lock.h"
#include "library/picture_files/bmp_file.h"
#include "library_windows/hull_map_window.h"
#include "platform/qt/work_progress.h"
#include "tests/library_windows/fixtures/window_scene.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_prompts.h"

using fixtures::control;
using morvex::LibraryKind;

namespace {

// What the tests need to know of each kind.
struct KindCase {
    // Handed to the fixtures that write the library and open the window.
    LibraryKind kind;
    // The window title is this prefix, the file name and a closing bracket, as in "HULL
    // (HULL_A.DAT)"; the tests add the bracket themselves.
    QString captionPrefix;
    // Also looked for in error messages, which have to name the library.
    QString fileName;
    // Width and height in pixels, as the pictures of both kinds are square.
    int side;
    // The group id expected in an added entry and in the middle of an exported file's name.
    int groupId;
    // Starts the exported name: "hull_", 26000, "_" and 4700 make "hull_26000_4700.bmp".
    QString exportPrefix;
};

// The two cases are function statics, so the returned reference stays valid for the whole run and
// a Scene can hold on to it. Every name other than "HULL" gives the MAP case, so a row's spelling
// matters.
const KindCase& kindCase(const QString& name) {
    static const KindCase hull{
        LibraryKind::Hull,      QStringLiteral("HULL ("), QStringLiteral("HULL_A.DAT"), 32, 26000,
        QStringLiteral("hull_")};
    static const KindCase map{
        LibraryKind::Map,      QStringLiteral("MAP ("), QStringLiteral("MAP_A.DAT"), 16, 14800,
        QStringLiteral("map_")};
    return name == QLatin1String("HULL") ? hull : map;
}

// Keeps the order of the ids, because the list shows entries in file order and not sorted.
QStringList asCaptions(const QList<int>& ids) {
    QStringList captions;
    for (int id : ids) {
        captions << QString::number(id);
    }
    return captions;
}

// Turns the Qt list of the tables into the vector the library fixture takes.
std::vector<int> asVector(const QList<int>& ids) {
    return {ids.begin(), ids.end()};
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the message now showing, so a test has to call it before another action replaces the text.
QString statusText(QWidget* window) {
    return control<QStatusBar>(window, "StatusBar1")->currentMessage();
}

// The window on a library of the case's kind holding the given image ids.
struct Scene : fixtures::WindowScene {
    // The base class is built before the member kind is set, so the lambda uses the parameter c.
    // It captures by reference, which holds only while the constructor's arguments live. Without
    // ids the library is written empty.
    explicit Scene(const KindCase& c, const QList<int>& ids = {})
        : WindowScene(c.kind, c.fileName,
                      [&](const std::string& file) {
                          fixtures::writeTwoByteLibrary(c.kind, file, asVector(ids));
                      }),
          kind(c) {}

    // Imports a good bitmap of the kind's size; true when it was accepted.
    bool importGoodBitmap() {
        // The dialog test expects this very name, good.bmp, to be offered again by the next
        // Import.
        const QString bmp = workspace.filePath(QStringLiteral("good.bmp"));
        fixtures::write8BitBmp(bmp.toStdString(), kind.side, kind.side);
        return importFile(bmp);
    }

    // Refers to one of the statics in kindCase(), so the Scene does not own it.
    const KindCase& kind;
};

// The column holds a name and not a KindCase; the test bodies look the case up with kindCase(),
// which spares registering the struct as a metatype.
void addKindColumn() {
    QTest::addColumn<QString>("kind");
}

}  // namespace

// All tests use the same controls: Button1 reads the library again, Button2 exports the selected
// rows, Button3 imports a picture, Button4 adds it to the library, and Spin1 holds the number it
// will get. A rename typed into the list is written later by the timer named "Timer", so tests of
// renames either wait for that timer or force the write with a refresh.
class HullMapWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // The suggestion is the highest id plus 100, raised to a floor of 4700 for HULL or 17500 for
    // MAP and held down to 65500. So 4200 gives 4300, raised to 4700, and 65450 gives 65550, cut
    // to 65500.
    void refreshListsTheFile_data() {
        addKindColumn();
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("suggested");
        QTest::newRow("HULL empty") << "HULL" << QList<int>{} << 4700;
        QTest::newRow("HULL below floor") << "HULL" << QList<int>{4200} << 4700;
        // 5000 stands first, so taking the last entry instead of the highest would wrongly suggest
        // 4900.
        QTest::newRow("HULL above floor, unsorted") << "HULL" << QList<int>{5000, 4800} << 5100;
        // The highest id is not rounded: 4650 plus 100 stays 4750.
        QTest::newRow("HULL not a multiple") << "HULL" << QList<int>{4650} << 4750;
        // Nothing higher is left, so the suggestion is a number already in use, which Add would
        // refuse.
        QTest::newRow("HULL at the top") << "HULL" << QList<int>{65500} << 65500;
        QTest::newRow("HULL near the top") << "HULL" << QList<int>{65450} << 65500;
        QTest::newRow("HULL duplicates") << "HULL" << QList<int>{4700, 4700} << 4800;
        QTest::newRow("MAP empty") << "MAP" << QList<int>{} << 17500;
        // 17400 plus 100 lands exactly on the floor of 17500.
        QTest::newRow("MAP below floor") << "MAP" << QList<int>{100, 17400} << 17500;
        QTest::newRow("MAP above floor") << "MAP" << QList<int>{20000, 18000} << 20100;
    }
    void refreshListsTheFile() {
        QFETCH(QString, kind);
        QFETCH(QList<int>, ids);
        QFETCH(int, suggested);
        Scene scene(kindCase(kind), ids);
        QWidget* w = scene.window.get();
        QCOMPARE(fixtures::listCaptions(w), asCaptions(ids));
        // The cast matters: size() may be wider than the int that %d reads.
        QCOMPARE(statusText(w), QString::asprintf("%d pictures", int(ids.size())));
        QCOMPARE(scene.spin()->value(), suggested);
        QCOMPARE(w->windowTitle(), scene.kind.captionPrefix + scene.kind.fileName + ")");
        QVERIFY(scene.button("Button1")->isEnabled());
        // Export needs a selection, and a freshly read list has none.
        QVERIFY(!scene.button("Button2")->isEnabled());
        QVERIFY(scene.button("Button3")->isEnabled());
        // Add and the number box stay off until a picture has been imported.
        QVERIFY(!scene.button("Button4")->isEnabled());
        QVERIFY(!scene.spin()->isEnabled());
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    void refreshShowsTheFileAsItIsNow() {
        Scene scene(kindCase("HULL"), {4700});
        // Rewrites the file behind the window's back; only the refresh click can bring the new ids
        // in.
        fixtures::writeTwoByteLibrary(LibraryKind::Hull, scene.file(), {5000, 5100, 4000});
        scene.button("Button1")->click();
        QCOMPARE(fixtures::listCaptions(scene.window.get()), QStringList({"5000", "5100", "4000"}));
        QCOMPARE(statusText(scene.window.get()), QStringLiteral("3 pictures"));
        // The highest id, 5100, plus 100, although 4000 stands last.
        QCOMPARE(scene.spin()->value(), 5200);
    }

    void iconsKeepTheKindsChannels_data() {
        addKindColumn();
        QTest::addColumn<uint>("fill");    // palette entry 0
        QTest::addColumn<uint>("colour");  // palette entry 1, the left half
        QTest::addColumn<uint>("left");    // expected icon pixel, ARGB
        QTest::addColumn<uint>("right");
        // Palette values are laid out as blue, green, red, while the icon's are alpha, red, green,
        // blue. 0x3264C8 is thus blue 32, green 64, red C8; HULL keeps the green and gives
        // FF006400, MAP keeps red and green and gives FFC86400. The right half shows entry 0 and
        // is transparent.
        QTest::newRow("HULL keeps green") << "HULL" << 0u << 0x3264C8u << 0xFF006400u << 0u;
        QTest::newRow("MAP keeps red and green") << "MAP" << 0u << 0x3264C8u << 0xFFC86400u << 0u;
        // The transparent colour is entry 0 unmasked, so a masked fill stays visible.
        QTest::newRow("HULL coloured fill")
            << "HULL" << 0x1E140Au << 0x3264C8u << 0xFF006400u << 0xFF001400u;
        // This fill has no blue, so the MAP mask leaves it unchanged; it still equals entry 0 and
        // turns transparent. The HULL fill above loses its red and blue, no longer equals entry 0
        // and stays visible as FF001400.
        QTest::newRow("MAP fill without blue is transparent")
            << "MAP" << 0x00140Au << 0x3264C8u << 0xFFC86400u << 0u;
    }
    void iconsKeepTheKindsChannels() {
        QFETCH(QString, kind);
        QFETCH(uint, fill);
        QFETCH(uint, colour);
        QFETCH(uint, left);
        QFETCH(uint, right);
        const KindCase& c = kindCase(kind);
        fixtures::Workspace workspace;
        const QString path = workspace.libraryPath(c.fileName);
        // Built by hand and not through a Scene, because the test has to choose the palette
        // itself.
        QVERIFY(morvex::create_empty_library(c.kind, path.toStdString()).ok());
        morvex::NewImage image;
        image.width = image.height = std::uint16_t(c.side);
        image.group_id = std::uint16_t(c.groupId);
        image.image_id = 4700;
        image.palette = {fill, colour};
        for (int y = 0; y < c.side; ++y) {
            for (int x = 0; x < c.side; ++x) {
                const bool inLeftHalf = x < c.side / 2;
                // Each pixel takes two bytes: the palette index, then the shade. The left half is
                // entry 1 at 255, the right half entry 0 at shade 0.
                image.pixels.push_back(inLeftHalf ? 1 : 0);
                image.pixels.push_back(inLeftHalf ? 255 : 0);
            }
        }
        QVERIFY(morvex::append_image(path.toStdString(), image).ok());
        // Opened only after the image is appended, so that the first reading of the file already
        // lists it.
        const auto window = fixtures::openWindow(c.kind, workspace, path, c.captionPrefix);
        auto* list = control<QAbstractItemView>(window.get(), "ListView1");
        QCOMPARE(list->iconSize(), QSize(c.side, c.side));
        const QImage icon = fixtures::listIcon(window.get(), 0);
        QCOMPARE(icon.size(), QSize(c.side, c.side));
        // The two opposite corners lie in different halves, so two pixels are enough to check both
        // colours.
        QCOMPARE(uint(icon.pixel(0, 0)), left);
        QCOMPARE(uint(icon.pixel(c.side - 1, c.side - 1)), right);
    }

    void unreadableLibraryIsEmptyAndReadOnly() {
        fixtures::Workspace workspace;
        // Without a Scene the test has to make its own prompts, so that it can check that none was
        // shown.
        testing_support::ScriptedPrompts prompts;
        // No file is ever written here: a Scene would have created one.
        const QString path = workspace.libraryPath("GONE.DAT");
        const auto window = fixtures::openWindow(LibraryKind::Hull, workspace, path, "HULL (");
        QWidget* w = window.get();
        QCOMPARE(fixtures::listCaptions(w), QStringList());
        QCOMPARE(statusText(w), QStringLiteral("0 pictures"));
        QCOMPARE(w->windowTitle(), QStringLiteral("HULL (GONE.DAT) readonly"));
        QVERIFY(!control<QPushButton>(w, "Button3")->isEnabled());
        // With no ids to go by, the suggestion is the HULL floor.
        QCOMPARE(control<QSpinBox>(w, "Spin1")->value(), 4700);
        QVERIFY(prompts.messages.isEmpty());
    }

    void editedNumberIsCheckedAndWrittenLater_data() {
        addKindColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("HULL not a multiple of 100") << "HULL"
                                                    << "4750" << false;
        QTest::newRow("HULL negative") << "HULL"
                                       << "-100" << false;
        QTest::newRow("HULL text") << "HULL"
                                   << "48x0" << false;
        QTest::newRow("HULL empty") << "HULL"
                                    << "" << false;
        // A multiple of 100, so only the upper limit of 65500 can refuse it.
        QTest::newRow("HULL above the top") << "HULL"
                                            << "65600" << false;
        QTest::newRow("HULL the top") << "HULL"
                                      << "65500" << true;
        // Zero counts as a multiple of 100 and is the lowest number allowed.
        QTest::newRow("HULL zero") << "HULL"
                                   << "0" << true;
        QTest::newRow("HULL a free number") << "HULL"
                                            << "5200" << true;
        // The test edits the second row, so 4700 clashes with the first.
        QTest::newRow("HULL a number another entry holds") << "HULL"
                                                           << "4700" << false;
        QTest::newRow("MAP not a multiple of 100") << "MAP"
                                                   << "17450" << false;
        QTest::newRow("MAP a free number") << "MAP"
                                           << "17600" << true;
    }
    void editedNumberIsCheckedAndWrittenLater() {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        Scene scene(kindCase(kind), {4700, 4900});
        QWidget* w = scene.window.get();
        // True even for the refused numbers: the editor opened and took the text, and the refusal
        // shows only in the caption going back to 4900.
        QVERIFY(fixtures::editCaption(w, 1, typed));
        auto* timer = w->findChild<QTimer*>("Timer");
        // Nothing is written at once, whatever was typed.
        QCOMPARE(fixtures::imageIds(scene.file()), std::vector<int>({4700, 4900}));
        if (!accepted) {
            QCOMPARE(fixtures::listCaptions(w), QStringList({"4700", "4900"}));
            // The rename timer is what writes a rename: idle, it has nothing to write.
            QVERIFY(!timer->isActive());
            QCOMPARE(fixtures::imageIds(scene.file()), std::vector<int>({4700, 4900}));
            return;
        }
        QCOMPARE(fixtures::listCaptions(w), QStringList({"4700", typed}));
        QVERIFY(timer->isActive());
        // The delay in milliseconds between an edit and its writing.
        QCOMPARE(timer->interval(), 150);
        // The timer fires only while events are handled, and QTRY_COMPARE keeps handling them
        // until the file matches or its time runs out. A plain QCOMPARE would look too early.
        QTRY_COMPARE(fixtures::imageIds(scene.file()), std::vector<int>({4700, typed.toInt()}));
        // Idle again after the write, so the same rename is not written over and over.
        QVERIFY(!timer->isActive());
        QCOMPARE(fixtures::listCaptions(w), QStringList({"4700", typed}));
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // The game shows only the first image of a number: a number another entry holds, in the
    // file or in an edit not yet written, is refused and the status bar says which entry.
    void editToANumberInUseIsRefused() {
        Scene scene(kindCase("MAP"), {17500, 17600, 17700});
        QWidget* w = scene.window.get();
        // Row 2 asks for the number of row 0; the message calls that row entry 1 because it counts
        // from one.
        QVERIFY(fixtures::editCaption(w, 2, "17500"));
        QCOMPARE(fixtures::listCaptions(w), QStringList({"17500", "17600", "17700"}));
        QCOMPARE(statusText(w), QStringLiteral("17500 is already used by entry 1"));
        QVERIFY(!w->findChild<QTimer*>("Timer")->isActive());

        // This edit is accepted but still waits for the timer, so the file keeps 17500 in the
        // first entry. The next line must therefore be refused because of the list and not because
        // of the file.
        QVERIFY(fixtures::editCaption(w, 0, "18000"));
        QVERIFY(fixtures::editCaption(w, 1, "18000"));
        QCOMPARE(statusText(w), QStringLiteral("18000 is already used by entry 1"));
        QCOMPARE(fixtures::listCaptions(w), QStringList({"18000", "17600", "17700"}));
        // Only the accepted edit reaches the file; the second and third entries keep their
        // numbers.
        QTRY_COMPARE(fixtures::imageIds(scene.file()), std::vector<int>({18000, 17600, 17700}));
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    void editsBeforeTheTickAreAllWritten() {
        Scene scene(kindCase("HULL"), {4700, 4900});
        QWidget* w = scene.window.get();
        QVERIFY(fixtures::editCaption(w, 0, "5000"));
        QVERIFY(fixtures::editCaption(w, 1, "5100"));
        // The first row is edited twice before the write, and the later number wins: 5300, not
        // 5000.
        QVERIFY(fixtures::editCaption(w, 0, "5300"));
        QTRY_COMPARE(fixtures::imageIds(scene.file()), std::vector<int>({5300, 5100}));
        QCOMPARE(fixtures::listCaptions(w), QStringList({"5300", "5100"}));
    }

    void refreshWritesAPendingEditFirst() {
        Scene scene(kindCase("HULL"), {4700, 4900});
        QWidget* w = scene.window.get();
        QVERIFY(fixtures::editCaption(w, 1, "6000"));
        // Clicked at once, while the edit still waits. If the refresh read the file before
        // writing, the list would fall back to 4900 and the edit would be lost.
        scene.button("Button1")->click();
        // A plain comparison is enough here, as the write has to happen within the click.
        QCOMPARE(fixtures::imageIds(scene.file()), std::vector<int>({4700, 6000}));
        QCOMPARE(fixtures::listCaptions(w), QStringList({"4700", "6000"}));
        QVERIFY(!w->findChild<QTimer*>("Timer")->isActive());
    }

    void escapeCancelsAnEdit() {
        Scene scene(kindCase("HULL"), {4700});
        QWidget* w = scene.window.get();
        fixtures::selectRows(w, {0});
        // Editing opens when F2 is released, so the test sends a release and no press. The row
        // must be selected beforehand.
        QTest::keyRelease(scene.list(), Qt::Key_F2);
        // Item views place their editors inside the viewport, so that is where to search.
        auto* editor = scene.list()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "5000");
        QTest::keyClick(editor, Qt::Key_Escape);
        // Lets the view finish closing the editor before the caption is read.
        QCoreApplication::processEvents();
        QCOMPARE(fixtures::listCaptions(w), QStringList({"4700"}));
        QVERIFY(!w->findChild<QTimer*>("Timer")->isActive());
    }

    void renameOfAChangedFileWritesNothingAndRefreshes() {
        Scene scene(kindCase("HULL"), {4700, 4900});
        // Renumbers entry 2 from 4900 to 5200 while the window still shows 4900. The rename to
        // 6000 then no longer matches the file, so it is dropped and the list is read again;
        // otherwise it would overwrite the other change.
        QVERIFY(morvex::renumber_image(scene.file(), 2, 4900, 5200).ok());
        QVERIFY(fixtures::editCaption(scene.window.get(), 1, "6000"));
        QTRY_COMPARE(fixtures::listCaptions(scene.window.get()), QStringList({"4700", "5200"}));
        QCOMPARE(fixtures::imageIds(scene.file()), std::vector<int>({4700, 5200}));
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    void renameOfAnUnwritableLibraryTellsAndRefreshes() {
        Scene scene(kindCase("HULL"), {4700});
        QWidget* w = scene.window.get();
        QVERIFY(fixtures::editCaption(w, 0, "4800"));
        // Done between the edit and the timer's tick, so the failure comes at the delayed write
        // and not while typing.
        scene.replaceLibraryByFolder();
        // The message appears only once the timer has fired, hence the waiting comparison.
        QTRY_COMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY2(scene.prompts.messages[0].text.contains("HULL_A.DAT"),
                 qPrintable(scene.prompts.messages[0].text));
        QCOMPARE(scene.prompts.beeps, 1);
        QCOMPARE(fixtures::listCaptions(w), QStringList());
        QCOMPARE(statusText(w), QStringLiteral("0 pictures"));
    }

    void exportButtonFollowsTheSelection() {
        Scene scene(kindCase("HULL"), {4700, 4800});
        QWidget* w = scene.window.get();
        QVERIFY(!scene.button("Button2")->isEnabled());
        fixtures::selectRows(w, {1});
        QVERIFY(scene.button("Button2")->isEnabled());
        fixtures::selectRows(w, {0, 1});
        QVERIFY(scene.button("Button2")->isEnabled());
        fixtures::selectRows(w, {});
        QVERIFY(!scene.button("Button2")->isEnabled());
        fixtures::selectRows(w, {0});
        // A refresh fills the list anew and drops the selection, so Export has to go off with it.
        scene.button("Button1")->click();
        QVERIFY(!scene.button("Button2")->isEnabled());
    }

    void exportWritesTheSelectedPictures_data() {
        addKindColumn();
        QTest::newRow("HULL") << "HULL";
        QTest::newRow("MAP") << "MAP";
    }
    void exportWritesTheSelectedPictures() {
        QFETCH(QString, kind);
        Scene scene(kindCase(kind), {17500, 4700, 4800, 4900});
        // Rows 0, 2 and 3 hold 17500, 4800 and 4900; 4700 is left out to show that unselected
        // pictures are not written.
        fixtures::selectRows(scene.window.get(), {0, 2, 3});
        scene.button("Button2")->click();
        const QString stem = scene.workspace.outputFolder() + "/" + scene.kind.exportPrefix +
                             QString::number(scene.kind.groupId) + "_";
        QDir output(scene.workspace.outputFolder());
        // Exactly three files, so nothing was written for 4700.
        QCOMPARE(output.entryList(QDir::Files).size(), 3);
        for (const char* id : {"17500", "4800", "4900"}) {
            QVERIFY2(QFile::exists(stem + id + ".bmp"), id);
        }
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("3 pictures exported to ") + scene.workspace.outputFolder());
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Export"));
        QCOMPARE(scene.prompts.beeps, 1);

        // The left half's colour (100, 200, 0) at full shade has the grey level (200, 200,
        // 200), whose nearest palette entry is that colour itself; the right half is black.
        const auto bmp = morvex::read_bmp_file((stem + "4800.bmp").toStdString());
        QVERIFY(bmp.ok());
        // The library stores two bytes for each pixel, but the exported bitmap has one: every pair
        // of index and shade is matched to a palette entry.
        QCOMPARE(bmp->bits_per_pixel, 8);
        QCOMPARE(bmp->width, scene.kind.side);
        QCOMPARE(bmp->height, scene.kind.side);
        QCOMPARE(bmp->bitmap->colour_at(0, 0), morvex::make_colour(100, 200, 0));
        QCOMPARE(bmp->bitmap->colour_at(scene.kind.side - 1, 0), morvex::kBlack);
    }

    // Deleted while the program runs, the output folder is made again by the next Export.
    void exportRecreatesAMissingOutputFolder() {
        Scene scene(kindCase("HULL"), {4700, 4800});
        // Removed only after the window is open, so that Export itself has to make the folder.
        QVERIFY(QDir(scene.workspace.outputFolder()).removeRecursively());
        fixtures::selectRows(scene.window.get(), {0, 1});
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("2 pictures exported to ") + scene.workspace.outputFolder());
        // entryList sorts by name, so the order is fixed. The extra brackets keep the commas in
        // the braces from being read as further macro arguments.
        QCOMPARE(QDir(scene.workspace.outputFolder()).entryList(QDir::Files),
                 (QStringList{"hull_26000_4700.bmp", "hull_26000_4800.bmp"}));
    }

    void exportReportsFilesThatCouldNotBeWritten() {
        Scene scene(kindCase("HULL"), {4700, 4800});
        // A file where the output folder belongs: no folder can be made there.
        QVERIFY(QDir(scene.workspace.outputFolder()).removeRecursively());
        // Only an empty file is needed; closing it leaves it on disk under the folder's name.
        QFile blocker(scene.workspace.outputFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        fixtures::selectRows(scene.window.get(), {0, 1});
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        const testing_support::ShownMessage& shown = scene.prompts.messages[0];
        QCOMPARE(shown.caption, QStringLiteral("Export"));
        // Even a complete failure is reported under "Export" with a count, and each picture that
        // was not written is named.
        QVERIFY2(shown.text.startsWith("0 of 2 pictures exported"), qPrintable(shown.text));
        QVERIFY2(shown.text.contains("hull_26000_4700.bmp"), qPrintable(shown.text));
        QVERIFY2(shown.text.contains("hull_26000_4800.bmp"), qPrintable(shown.text));
        // One beep for the whole export and not one for each failed file.
        QCOMPARE(scene.prompts.beeps, 1);
    }

    void exportCountsWhatWasWritten() {
        Scene scene(kindCase("HULL"), {4700, 4800});
        const QString blocked = scene.workspace.outputFolder() + "/hull_26000_4700.bmp";
        // A folder with the first picture's file name makes just that write fail, while the second
        // picture can still be written.
        QVERIFY(QDir().mkpath(blocked));
        fixtures::selectRows(scene.window.get(), {0, 1});
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        const QString text = scene.prompts.messages[0].text;
        QVERIFY2(text.startsWith("1 of 2 pictures exported"), qPrintable(text));
        QVERIFY2(text.contains(blocked), qPrintable(text));
        // The message names failures only; 4800 was written and must not appear in it.
        QVERIFY2(!text.contains("4800"), qPrintable(text));
        QVERIFY(QFile::exists(scene.workspace.outputFolder() + "/hull_26000_4800.bmp"));
    }

    // A library that holds a number twice: the first entry is written under the name, the
    // other is reported rather than written over it.
    void exportOfANumberHeldTwiceWritesTheFirst() {
        // 4700 sits in rows 1 and 3, which the message calls entries 2 and 4. Both would become
        // hull_26000_4700.bmp, so three files come from four selected pictures.
        Scene scene(kindCase("HULL"), {4800, 4700, 4900, 4700});
        fixtures::selectRows(scene.window.get(), {0, 1, 2, 3});
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Export"));
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("3 of 4 pictures exported to ") + scene.workspace.outputFolder() +
                     QStringLiteral("; entries 2 and 4 share the name hull_26000_4700.bmp"));
        QCOMPARE(QDir(scene.workspace.outputFolder()).entryList(QDir::Files).size(), 3);
    }

    // Cancel in the progress dialog stops the export after the file in hand: the files written
    // until then are whole, and the message says how many there are.
    void exportCancelledKeepsWholeFilesAndSaysHowMany() {
        Scene scene(kindCase("HULL"), {4700, 4800, 4900, 5000});
        // showAfterMs is shared by the whole program. At 0 the progress dialog opens at once and
        // not only during long work; the old value is kept so that it can be put back.
        const int showAfter = std::exchange(WorkProgress::showAfterMs, 0);
        fixtures::selectRows(scene.window.get(), {0, 1, 2, 3});
        QWidget* window = scene.window.get();
        // The click below returns only when the export is over, so the cancel has to be queued
        // first. It runs when the export handles events between files, and does nothing if no
        // dialog is found.
        QTimer::singleShot(0, window, [window] {
            if (auto* dialog = window->findChild<QProgressDialog*>("WorkProgress")) {
                dialog->cancel();
            }
        });
        scene.button("Button2")->click();
        // Put back before the checks, because a failed QCOMPARE leaves the function and would keep
        // the 0 for the tests after it.
        WorkProgress::showAfterMs = showAfter;
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Export"));
        // The cancel is noticed after the first of the four files, so the count is 1.
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("Export cancelled: 1 of 4 pictures exported."));
        const QStringList files = QDir(scene.workspace.outputFolder()).entryList(QDir::Files);
        QCOMPARE(files, QStringList{"hull_26000_4700.bmp"});
        // Reading the file back shows that it was finished and not cut short by the cancel.
        QVERIFY(morvex::read_bmp_file(
                    (scene.workspace.outputFolder() + "/hull_26000_4700.bmp").toStdString())
                    .ok());
    }

    void exportOfAVanishedLibraryTells() {
        Scene scene(kindCase("HULL"), {4700});
        fixtures::selectRows(scene.window.get(), {0});
        // The list still shows the selected row, so Export can be clicked although its file is
        // gone.
        QVERIFY(QFile::remove(scene.path));
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        // "Error" and not "Export": the library could not be read at all, so there is no count to
        // report.
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY(scene.prompts.messages[0].text.contains("HULL_A.DAT"));
        QVERIFY(QDir(scene.workspace.outputFolder()).entryList(QDir::Files).isEmpty());
    }

    void exportOfEntriesTheFileNoLongerHoldsTells() {
        Scene scene(kindCase("HULL"), {4700, 4800});
        // The file shrinks to one entry while the window still lists two, so the second selected
        // row points to an entry that no longer exists.
        fixtures::writeTwoByteLibrary(LibraryKind::Hull, scene.file(), {4700});
        fixtures::selectRows(scene.window.get(), {0, 1});
        scene.button("Button2")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        const QString text = scene.prompts.messages[0].text;
        QVERIFY2(text.startsWith("1 of 2 pictures exported"), qPrintable(text));
        QVERIFY2(text.contains("4800"), qPrintable(text));
    }

    void importDialogRemembersTheLastFile() {
        Scene scene(kindCase("HULL"), {});
        QVERIFY(scene.importGoodBitmap());
        // An empty answer stands for Cancel. It is queued before the click, because the dialog is
        // answered while the click runs.
        scene.prompts.answerNextDialog(QString());  // cancelled
        scene.button("Button3")->click();
        QCOMPARE(scene.prompts.dialogs.size(), 2);
        const platform::FileDialogRequest& first = scene.prompts.dialogs[0];
        QCOMPARE(first.title, QStringLiteral("Open BMP"));
        QCOMPARE(first.filter, QStringLiteral("Pictures (*.png *.bmp)|*.png;*.bmp"));
        QCOMPARE(first.defaultSuffix, QStringLiteral("bmp"));
        // Nothing has been imported yet, so the first dialog has no folder or file to offer.
        QCOMPARE(first.initialFolder, QString());
        QCOMPARE(first.fileName, QString());
        const platform::FileDialogRequest& second = scene.prompts.dialogs[1];
        // The second dialog starts in the folder of the last imported file and offers its name.
        QCOMPARE(second.initialFolder, scene.workspace.filePath(""));
        QCOMPARE(second.fileName, QStringLiteral("good.bmp"));
        // Cancelling changes nothing: the picture imported before can still be added.
        QVERIFY(scene.button("Button4")->isEnabled());
        QVERIFY(scene.spin()->isEnabled());
    }

    void addAppendsUnderTheSuggestedNumber_data() {
        addKindColumn();
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("next");
        // 4750 is not a multiple of 100, yet the suggestion can be added as it stands; that check
        // turns Add off only once the number is changed. Afterwards 4750 is the highest id, so the
        // next suggestion is 4850.
        QTest::newRow("HULL 4650 suggests 4750") << "HULL" << QList<int>{4650} << 4750 << 4850;
        QTest::newRow("HULL empty") << "HULL" << QList<int>{} << 4700 << 4800;
        QTest::newRow("MAP") << "MAP" << QList<int>{17600} << 17700 << 17800;
    }
    void addAppendsUnderTheSuggestedNumber() {
        QFETCH(QString, kind);
        QFETCH(QList<int>, ids);
        QFETCH(int, stored);
        QFETCH(int, next);
        Scene scene(kindCase(kind), ids);
        QVERIFY(scene.importGoodBitmap());
        QVERIFY(scene.spin()->isEnabled());
        QCOMPARE(scene.spin()->value(), stored);
        QVERIFY(!control<QLabel>(scene.window.get(), "Image1")->pixmap().isNull());
        scene.button("Button4")->click();

        QStringList expected = asCaptions(ids);
        expected << QString::number(stored);
        QCOMPARE(fixtures::listCaptions(scene.window.get()), expected);
        QCOMPARE(statusText(scene.window.get()),
                 QString::asprintf("%d pictures", int(expected.size())));
        // Add puts its entry at the end, so the last record is the new one.
        const morvex::ImageRecord added = fixtures::records(scene.file()).back();
        QCOMPARE(int(added.image_id), stored);
        QCOMPARE(int(added.group_id), scene.kind.groupId);
        QCOMPARE(added.image_format, morvex::kFormatTwoByte);
        QCOMPARE(int(added.block_width), scene.kind.side);
        QCOMPARE(int(added.block_height), scene.kind.side);
        // Two bytes for each pixel: 32 x 32 x 2 is 2048 for HULL, and 16 x 16 x 2 is 512 for MAP.
        QCOMPARE(int(added.pixel_data_length()), scene.kind.side * scene.kind.side * 2);
        QCOMPARE(added.colour_count, 2u);
        // A finished Add uses the picture up: a second click cannot store it twice, and the
        // preview is emptied.
        QVERIFY(!scene.button("Button4")->isEnabled());
        QVERIFY(!scene.spin()->isEnabled());
        QCOMPARE(scene.spin()->value(), next);
        QVERIFY(control<QLabel>(scene.window.get(), "Image1")->pixmap().isNull());
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    void addRefusesANumberInUse() {
        Scene scene(kindCase("HULL"), {4600, 4700});
        // All bytes are kept, because a refusal must not touch the library anywhere, its counts
        // included.
        const morvex::testing::Bytes before = morvex::testing::read_bytes(scene.file());
        QVERIFY(scene.importGoodBitmap());
        // The suggestion would be 4800, which is free, so the number in use has to be set by hand.
        // As a multiple of 100 it leaves Add enabled, and the refusal comes with the click.
        scene.spin()->setValue(4700);
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("4700 is already used in HULL_A.DAT"));
        QCOMPARE(scene.prompts.beeps, 1);
        QCOMPARE(morvex::testing::read_bytes(scene.file()), before);
        QCOMPARE(fixtures::listCaptions(scene.window.get()), QStringList({"4600", "4700"}));
    }

    void spinValueDecidesWhetherAddMayRun_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("a multiple of 100") << 4800 << true;
        QTest::newRow("not a multiple") << 4750 << false;
        QTest::newRow("zero") << 0 << true;
        QTest::newRow("the top") << 65500 << true;
        // The box cuts 70000 down to its maximum of 65500, which is a multiple of 100.
        QTest::newRow("above the top, clamped") << 70000 << true;
        QTest::newRow("one") << 1 << false;
    }
    void spinValueDecidesWhetherAddMayRun() {
        QFETCH(int, value);
        QFETCH(bool, enabled);
        Scene scene(kindCase("HULL"), {4700});
        QVERIFY(scene.importGoodBitmap());
        // A spin box signals only a real change. The suggestion here is already 4800, so setting
        // 4800 straight away would test nothing; another value is set first, 4750 for that row and
        // 4800 for the others.
        scene.spin()->setValue(value == 4800 ? 4750 : 4800);
        scene.spin()->setValue(value);
        QCOMPARE(scene.button("Button4")->isEnabled(), enabled);
    }

    void typedSpinValueDecidesWhetherAddMayRun() {
        Scene scene(kindCase("HULL"), {4700});
        QVERIFY(scene.importGoodBitmap());
        auto* editor = scene.spin()->findChild<QLineEdit*>();
        editor->selectAll();
        // Each key typed updates the value at once: 123 is no multiple of 100 and turns Add off,
        // and two more zeros make 12300 and turn it on without leaving the box.
        QTest::keyClicks(editor, "123");
        QVERIFY(!scene.button("Button4")->isEnabled());
        QTest::keyClicks(editor, "00");
        QCOMPARE(scene.spin()->value(), 12300);
        QVERIFY(scene.button("Button4")->isEnabled());

        // Text that is no number reads as the minimum, 0, once editing ends.
        scene.spin()->setValue(4750);
        // Add is off before the text is removed, so that finding it on at the end shows a change.
        QVERIFY(!scene.button("Button4")->isEnabled());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        // Return ends the editing; until then the emptied box has no new value.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(scene.spin()->value(), 0);
        QVERIFY(scene.button("Button4")->isEnabled());
    }

    void addToAnUnwritableLibraryTellsAndRefreshes() {
        Scene scene(kindCase("HULL"), {4700});
        QVERIFY(scene.importGoodBitmap());
        // After the import, so that Add is still enabled and the failure comes from the write.
        scene.replaceLibraryByFolder();
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY2(scene.prompts.messages[0].text.contains("HULL_A.DAT"),
                 qPrintable(scene.prompts.messages[0].text));
        QCOMPARE(scene.prompts.beeps, 1);
        QCOMPARE(fixtures::listCaptions(scene.window.get()), QStringList());
        QCOMPARE(statusText(scene.window.get()), QStringLiteral("0 pictures"));
        QVERIFY(!scene.button("Button4")->isEnabled());
    }

    void addToALibraryWithoutAFolderTellsAndRefreshes() {
        Scene scene(kindCase("MAP"), {17500});
        QVERIFY(scene.importGoodBitmap());
        // The whole library folder goes this time, so there is no place to open or make the file.
        QVERIFY(QDir(scene.workspace.libraryPath("")).removeRecursively());
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY(scene.prompts.messages[0].text.contains("MAP_A.DAT"));
        QCOMPARE(fixtures::listCaptions(scene.window.get()), QStringList());
        // Add must not start a new library at the path when the old one has vanished.
        QVERIFY(!QFile::exists(scene.path));
    }

    // What an append killed before it booked its entry left after the last counted entry is
    // overwritten and cut off.
    void addAfterAnInterruptedAppendLandsAfterTheLastCountedEntry() {
        Scene scene(kindCase("HULL"), {4700});
        // The size before the stray bytes, which is where the last counted entry ends and the new
        // one has to begin.
        const qint64 end = QFileInfo(scene.path).size();
        {
            // The inner block closes the file, so the stray bytes are on disk before Add opens the
            // library.
            QFile file(scene.path);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray(100, '\x17'));
        }
        QVERIFY(scene.importGoodBitmap());
        scene.spin()->setValue(5000);
        scene.button("Button4")->click();
        QVERIFY(scene.prompts.messages.isEmpty());
        QCOMPARE(fixtures::listCaptions(scene.window.get()),
                 QStringList({QStringLiteral("4700"), QStringLiteral("5000")}));
        // Nothing is left after the new entry.
        auto walker = morvex::EntryWalker::open(scene.file());
        QVERIFY(walker);
        // The body is empty on purpose: the walk goes through all counted entries and leaves
        // next_position() just after the last.
        while (walker->next()) {
        }
        // Beyond the old end, so the new entry is counted. The file size equal to the same
        // position then shows that no stray byte is left behind it.
        QVERIFY(walker->next_position() > quint64(end));
        QCOMPARE(quint64(QFileInfo(scene.path).size()), walker->next_position());
    }

    void addToALibraryWhoseCountsDisagreeIsRefusedUnchanged() {
        Scene scene(kindCase("MAP"), {17500, 17600});
        QFile file(scene.path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Only the group record's count is set to zero; the header still counts 2, and the two
        // disagree.
        QVERIFY(file.seek(34 + 2));
        file.write(QByteArray(2, '\0'));  // the group record counts none of the two images
        file.close();
        // Read after the damage and after close(), so it holds the damaged file that Add has to
        // leave alone.
        const QByteArray before = bytesOf(scene.path);
        QVERIFY(scene.importGoodBitmap());
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("\"%1\" is damaged: its header counts 2 images, its group "
                                "record 0")
                     .arg(scene.path));
        QCOMPARE(bytesOf(scene.path), before);
    }

    // Another program holds the library's lock for longer than Add waits.
    void addWhileAnotherProgramChangesTheLibraryTellsAndChangesNothing() {
        Scene scene(kindCase("HULL"), {4700});
        const QByteArray before = bytesOf(scene.path);
        QVERIFY(scene.importGoodBitmap());
        // The lock lasts as long as this object, that is to the end of the test, so it is still
        // held all through the click. Add gives up waiting and reports it.
        auto held = morvex::FileLock::acquire(scene.file());
        QVERIFY(held);
        scene.button("Button4")->click();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("\"%1\" is being changed by another program").arg(scene.path));
        QCOMPARE(bytesOf(scene.path), before);
        // The library is only busy and not lost, so the list keeps its entry.
        QCOMPARE(fixtures::listCaptions(scene.window.get()), QStringList({QStringLiteral("4700")}));
    }

    void layoutFollowsTheKind_data() {
        addKindColumn();
        QTest::addColumn<QRect>("panel");
        QTest::addColumn<QRect>("image");
        QTest::addColumn<QRect>("spin");
        QTest::addColumn<QRect>("add");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QString>("panelCaption");
        // The preview is shown at twice the picture's size: 64 x 64 for HULL and 32 x 32 for MAP.
        // The controls below move with the panel: HULL's ends at 128 + 81 = 209 and its number box
        // starts at 216, MAP's ends at 177 and its box starts at 184. Add follows 32 pixels below
        // the top of the box in both.
        QTest::newRow("HULL") << "HULL" << QRect(120, 128, 81, 81) << QRect(8, 8, 64, 64)
                              << QRect(120, 216, 81, 22) << QRect(120, 248, 81, 25) << "hulls"
                              << QColor(0, 255, 0) << "32 x 32";
        QTest::newRow("MAP") << "MAP" << QRect(136, 128, 49, 49) << QRect(8, 8, 32, 32)
                             << QRect(120, 184, 81, 22) << QRect(120, 216, 81, 25) << "maps"
                             << QColor(255, 255, 0) << "16x16";
    }
    void layoutFollowsTheKind() {
        QFETCH(QString, kind);
        QFETCH(QRect, panel);
        QFETCH(QRect, image);
        QFETCH(QRect, spin);
        QFETCH(QRect, add);
        QFETCH(QString, column);
        QFETCH(QColor, text);
        QFETCH(QString, panelCaption);
        Scene scene(kindCase(kind), {});
        QWidget* w = scene.window.get();
        QCOMPARE(w->width(), 225);
        QCOMPARE(w->minimumWidth(), 225);
        // The first three buttons stand in the same place for both kinds, so they are checked
        // against fixed values and not against the table.
        QCOMPARE(scene.button("Button1")->geometry(), QRect(120, 16, 81, 25));
        QCOMPARE(scene.button("Button2")->geometry(), QRect(120, 56, 81, 25));
        QCOMPARE(scene.button("Button3")->geometry(), QRect(120, 96, 81, 25));
        QCOMPARE(scene.button("Button4")->geometry(), add);
        QCOMPARE(scene.button("Button4")->text(), QStringLiteral("<- Add"));
        QCOMPARE(control<QWidget>(w, "Panel1")->geometry(), panel);
        QCOMPARE(control<QWidget>(w, "Image1")->geometry(), image);
        QCOMPARE(scene.spin()->geometry(), spin);
        QCOMPARE(scene.spin()->minimum(), 0);
        // The largest multiple of 100 that fits in 16 bits, whose highest value is 65535.
        QCOMPARE(scene.spin()->maximum(), 65500);
        QCOMPARE(scene.spin()->singleStep(), 100);
        // The list fills the height above the status bar, whose 19 pixels are taken off; both are
        // measured from the window, so they hold at any window height.
        QCOMPARE(scene.list()->geometry(), QRect(0, 0, 113, w->height() - 19));
        QCOMPARE(scene.list()->model()->headerData(0, Qt::Horizontal).toString(), column);
        QVERIFY(scene.list()->header()->isVisible());
        QCOMPARE(scene.list()->columnWidth(0), 95);
        QCOMPARE(scene.list()->palette().color(QPalette::Text), text);
        QCOMPARE(scene.list()->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(scene.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(control<QStatusBar>(w, "StatusBar1")->geometry(),
                 QRect(0, w->height() - 19, w->width(), 19));
        // Read by property name, so the test needs no knowledge of the panel's class.
        QCOMPARE(w->findChild<QWidget*>("Panel1")->property("caption").toString(), panelCaption);
        // These windows have a single preview, so no second image control may exist.
        QVERIFY(!w->findChild<QWidget*>("Image2"));
    }
};

// The tests need real widgets, so the macro makes an application object for them; the .moc include
// below brings in the meta-object code of the class above.
QTEST_MAIN(HullMapWindowTest)
#include "hull_map_window_test.moc"
