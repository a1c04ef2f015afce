// The synthetic game folder: what it holds and that the programs accept it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "demo/demo_game.h"
#include "game_data/craft_names.h"
#include "game_data/game_executable.h"
#include "game_data/image_search.h"
#include "library/bmp_file.h"
#include "library/container.h"
#include "library/craft_categories.h"

using namespace morvex;
namespace demo = morvex::demo;

namespace {

// A file that can't be opened gives the marker "<missing>" rather than empty bytes, so a
// comparison with expected contents fails visibly instead of looking like an empty file.
QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Backslashes become slashes, so "Resdata\MAPDEMO.DAT" turns into "Resdata/MAPDEMO.DAT" and can be
// opened on any platform. The view's length is passed along because a string_view need not end in
// a zero byte.
QString native(std::string_view relative) {
    QString path = QString::fromLatin1(relative.data(), qsizetype(relative.size()));
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Every file below a folder, by its relative path.
QMap<QString, QByteArray> folder_contents(const QString& folder) {
    // QMap sorts by key, so two folders with the same files give the same key list whatever order
    // the directory iterator returns them in.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the folder, which lets the contents of two different output folders
        // be compared directly.
        files.insert(QDir(folder).relativeFilePath(path), read_file(path));
    }
    return files;
}

}  // namespace

// The game is written once, in initTestCase, and the test slots then read that one copy through
// the library and executable readers. They must leave it unchanged: output_is_deterministic
// compares the whole folder with a fresh one, so a file added or altered by an earlier slot would
// make it fail. Tests that need other output use sibling names inside dir_, such as "again/" and
// "blocked".
class DemoGameTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    // Ends in a slash, because the tests build paths by plain concatenation, as in game_ +
    // "resdata.txt".
    QString game_;

    std::string path(std::string_view relative) const {
        return (game_ + native(relative)).toStdString();
    }

  private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so they may take a
    // completely written game for granted.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        game_ = dir_.filePath(QStringLiteral("game/"));
        const Status written = demo::write_demo_game(game_.toStdString());
        QVERIFY2(written.ok(), written.error().c_str());
    }

    void folders_and_files_have_their_names() {
        for (const char* name :
             {"resdata.txt", "strings.txt", "xwingalliance.exe", "shiplist.txt",
              "Resdata/HULLDEMO.DAT", "Resdata/MAPDEMO.DAT", "Resdata/SHIPDEMO.DAT",
              "Resdata/SHIPOLD.DAT", "Resdata/MISSDEMO.DAT", "Frontres/Sigilmarks/licon.bmp"}) {
            // The name is passed as the failure message, since the loop would otherwise not show
            // which file is absent.
            QVERIFY2(QFile::exists(game_ + QLatin1String(name)), name);
        }
        // A scratch file left behind would also become part of the folder that the programs and
        // the determinism test see.
        QVERIFY(!QFile::exists(game_ + QStringLiteral("Resdata/SHIP.tmp")));
    }

    void resdata_lists_the_libraries_with_crlf() {
        // Comparing the whole file fixes the order of the libraries, the backslashes and the CR LF
        // after the last line in one check.
        QCOMPARE(read_file(game_ + QStringLiteral("resdata.txt")),
                 QByteArray("Resdata\\HULLDEMO.DAT\r\nResdata\\MAPDEMO.DAT\r\n"
                            "Resdata\\SHIPDEMO.DAT\r\nResdata\\SHIPOLD.DAT\r\n"
                            "Resdata\\MISSDEMO.DAT\r\n"));
    }

    // Each row pairs a library with its kind, the kind code in its header and its picture count.
    // The two SHIP rows share a kind but differ in code, 3 against 0, and the last library holds
    // three sorts of picture, so its count is a sum.
    void libraries_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("kindCode");  // 0: recognised, not writable
        QTest::addColumn<int>("images");
        QTest::newRow("HULL") << native(demo::kHullLibrary) << int(LibraryKind::Hull) << 1
                              << demo::kHullPictures;
        QTest::newRow("MAP") << native(demo::kMapLibrary) << int(LibraryKind::Map) << 2
                             << demo::kMapPictures;
        QTest::newRow("SHIP") << native(demo::kShipLibrary) << int(LibraryKind::Ship) << 3
                              << demo::kShipPictures;
        QTest::newRow("SHIP of kind code 0")
            << native(demo::kOldShipLibrary) << int(LibraryKind::Ship) << 0
            << demo::kOldShipPictures;
        QTest::newRow("BATTLE/MISSION")
            << native(demo::kMissionLibrary) << int(LibraryKind::Mission) << 4
            << demo::kBattlePictures + demo::kMissionPictures + demo::kSmallMissionPictures;
    }

    void libraries() {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(int, kindCode);
        QFETCH(int, images);
        const std::string file = (game_ + line).toStdString();
        // Every library is tried as all four kinds and must be accepted as its own and refused as
        // the other three. A check of the right kind alone would miss a file that passes as two
        // kinds.
        for (LibraryKind k :
             {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship, LibraryKind::Mission}) {
            QCOMPARE(identify_kind(k, file), int(k) == kind);
        }
        const Result<LibraryContents> contents = read_entries(file);
        QVERIFY2(contents.ok(), contents.error().c_str());
        QCOMPARE(int(contents->header.kind_code), kindCode);
        QCOMPARE(int(contents->entries.size()), images);
        // The count could be right even though reading broke off early, so the reason for stopping
        // must be empty as well.
        QVERIFY2(contents->stopped_because.empty(), contents->stopped_because.c_str());
    }

    void pictures_come_in_every_size_of_their_kind() {
        const Result<LibraryContents> mission = read_entries(path(demo::kMissionLibrary));
        QVERIFY(mission.ok());
        // Tallies the pictures by size, with keys such as "510x260". A size that never occurs
        // reads back as 0 through value(), so a missing sort of picture fails the comparison
        // rather than the lookup.
        QMap<QString, int> sizes;
        for (const ImageEntry& e : mission->entries) {
            sizes[QStringLiteral("%1x%2").arg(e.record.block_width).arg(e.record.block_height)]++;
        }
        QCOMPARE(sizes.value(QStringLiteral("510x260")), demo::kBattlePictures);
        QCOMPARE(sizes.value(QStringLiteral("260x260")), demo::kMissionPictures);
        QCOMPARE(sizes.value(QStringLiteral("100x75")), demo::kSmallMissionPictures);
        const Result<LibraryContents> ship = read_entries(path(demo::kOldShipLibrary));
        QVERIFY(ship.ok());
        QCOMPARE(ship->groups.front().group_id, demo::kFirstOldShipGroup);
        // The expected number is unsigned because QCOMPARE wants both sides to have the same type.
        QCOMPARE(ship->entries.front().record.block_width, 180u);
    }

    void executable_passes_the_version_check() {
        const Result<GameExecutable> exe = read_game_executable(path("xwingalliance.exe"));
        QVERIFY2(exe.ok(), exe.error().c_str());
        QCOMPARE(QFileInfo(game_ + QStringLiteral("xwingalliance.exe")).size(),
                 qint64(demo::kExecutableLength));
        QCOMPARE(exe->tables.enabled.battle, demo::kBattleByte);
        const ShipSlots slots_of_crafts(exe->ship_slot_table);
        for (int craft = 1; craft <= kCraftCount; ++craft) {
            // Crafts beyond the HULL table have no id, which value_or turns into 0. craft_hull_id
            // must therefore give 0 for them too, while the MAP ids are compared directly.
            QCOMPARE(exe->tables.hull_id(craft).value_or(0), demo::craft_hull_id(craft));
            QCOMPARE(exe->tables.map_id(craft), demo::craft_map_id(craft));
            QCOMPARE(slots_of_crafts.slot(craft), demo::craft_ship_slot(craft));
        }
    }

    // Crafts 24 and 25 lie on either side of the change from one SHIP library to the other. The
    // empty name for craft 71 means that no ship picture may be found.
    void tables_point_at_generated_pictures_data() {
        QTest::addColumn<int>("craft");
        QTest::addColumn<QString>("ship");  // the library of the craft's ship picture
        QTest::newRow("craft 1") << 1 << "SHIPDEMO.DAT";
        QTest::newRow("craft 24") << 24 << "SHIPDEMO.DAT";
        QTest::newRow("craft 25: kind-0 library") << 25 << "SHIPOLD.DAT";
        QTest::newRow("craft 36") << 36 << "SHIPOLD.DAT";
        QTest::newRow("craft 71") << 71 << "";
    }

    void tables_point_at_generated_pictures() {
        QFETCH(int, craft);
        QFETCH(QString, ship);
        std::vector<std::string> lines;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes. The line end after the last entry also yields one empty line, which the search
        // has to pass over.
        for (const QByteArray& line :
             read_file(game_ + QStringLiteral("resdata.txt")).split('\n')) {
            lines.push_back(line.trimmed().toStdString());
        }
        // The three sought numbers stand in the order HULL image, MAP image, SHIP group. The group
        // is kShipGroupBase plus the slot, so slot 0 seeks the base number itself.
        const ImageSearchResult r =
            find_craft_images(game_.toStdString(), lines,
                              {demo::craft_hull_id(craft), demo::craft_map_id(craft),
                               std::uint16_t(kShipGroupBase + demo::craft_ship_slot(craft))});
        QVERIFY(r.hull && r.map);
        QCOMPARE(r.hull->label, std::string("HULLDEMO.DAT"));
        QCOMPARE(r.map->label, std::string("MAPDEMO.DAT"));
        // A ship picture that wasn't found becomes a null QString, which compares equal to the
        // empty name in the test row.
        QCOMPARE(r.ship ? QString::fromStdString(r.ship->label) : QString(), ship);
    }

    void strings_name_every_craft() {
        const std::vector<std::string> names = read_craft_names(path("strings.txt"));
        for (int craft = 1; craft <= kCraftCount; ++craft) {
            // Crafts count from 1 and the vector from 0, so craft 1 is names[0].
            QCOMPARE(names[std::size_t(craft - 1)], demo::craft_name(craft));
        }
        QVERIFY(read_file(game_ + QStringLiteral("strings.txt")).contains("\r\n!KSPECXW!"));
    }

    void icon_sheet_is_an_8_bit_bitmap() {
        const Result<BmpFile> sheet = read_bmp_file(path(demo::kIconSheet));
        QVERIFY2(sheet.ok(), sheet.error().c_str());
        QCOMPARE(sheet->bits_per_pixel, 8);
        QCOMPARE(sheet->width, demo::kIconSheetWidth);
        QCOMPARE(sheet->height, demo::kIconSheetHeight);
    }

    void ship_list_frames_the_icons() {
        const QList<QByteArray> lines =
            read_file(game_ + QStringLiteral("shiplist.txt")).split('\n');
        // Splitting gives one piece more than there are line ends, so kIcons terminated lines make
        // kIcons + 1 pieces, the last of them empty.
        QCOMPARE(lines.size(), demo::kIcons + 1);  // CR LF after the last line too
        QVERIFY(lines.last().isEmpty());
        for (int k = 0; k < demo::kIcons; ++k) {
            QVERIFY(lines[k].endsWith('\r'));
            const QList<QByteArray> fields = lines[k].trimmed().split(',');
            QVERIFY(fields.size() >= 4);
            int numbers[4];
            for (int i = 0; i < 4; ++i) {
                bool ok = false;
                // The frame is taken from the end of the line: with 13 fields, i = 0 to 3 reads
                // fields 9 to 12. They are used below as left, top, right and bottom.
                numbers[i] = fields[fields.size() - 4 + i].trimmed().toInt(&ok);
                QVERIFY(ok);
            }
            // Left must be less than right and top less than bottom, so an empty or reversed frame
            // fails. The next two checks keep all four edges on the sheet, right and bottom
            // included.
            QVERIFY(numbers[0] < numbers[2] && numbers[1] < numbers[3]);
            QVERIFY(numbers[0] >= 0 && numbers[2] < demo::kIconSheetWidth);
            QVERIFY(numbers[1] >= 0 && numbers[3] < demo::kIconSheetHeight);
            // Integer division turns a pixel position into a cell number, with the icons laid out
            // row by row. Icon kIconColumns, for example, belongs in column 0 of row 1.
            QCOMPARE(numbers[0] / demo::kIconSize, k % demo::kIconColumns);
            QCOMPARE(numbers[1] / demo::kIconSize, k / demo::kIconColumns);
        }
    }

    // The game's own ids, so that the 3D renderer's (v / 100)-th image is image v and the
    // suggested 4700 and 17500 follow on.
    void hull_and_map_ids_are_the_games_without_a_gap_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("last");
        QTest::newRow("HULL") << QString::fromLatin1(demo::kHullLibrary.data()) << 4600;
        QTest::newRow("MAP") << QString::fromLatin1(demo::kMapLibrary.data()) << 17400;
    }
    void hull_and_map_ids_are_the_games_without_a_gap() {
        QFETCH(QString, library);
        QFETCH(int, last);
        const Result<LibraryContents> contents = read_entries(path(library.toStdString()));
        QVERIFY(contents.ok());
        std::vector<int> ids;
        std::vector<int> expected;
        for (const ImageEntry& e : contents->entries) {
            ids.push_back(e.record.image_id);
        }
        // The ids run in steps of 100, so last = 4600 expects 46 images and last = 17400 expects
        // 174.
        for (int id = 100; id <= last; id += 100) {
            expected.push_back(id);
        }
        // Both lists keep their order, so an id that is present but out of place in the library
        // fails just like a missing or doubled one.
        QCOMPARE(ids, expected);
    }

    void ship_list_lines_are_in_the_games_form() {
        const QList<QByteArray> lines =
            read_file(game_ + QStringLiteral("shiplist.txt")).split('\n');
        for (int k = 0; k < demo::kIcons; ++k) {
            const QList<QByteArray> fields = lines[k].trimmed().split(',');
            QCOMPARE(fields.size(), 13);
            // Line k describes craft k + 1, the same order in which the icon frames are checked.
            QCOMPARE(fields[0].toStdString(), demo::craft_name(k + 1));
            QVERIFY2(
                std::find(std::begin(morvex::kCraftCategories), std::end(morvex::kCraftCategories),
                          fields[1].toStdString()) != std::end(morvex::kCraftCategories),
                fields[1].constData());
            QCOMPARE(fields[3], QByteArray("Known"));
        }
    }

    void output_is_deterministic() {
        const QString again = dir_.filePath(QStringLiteral("again/"));
        // Written into a second folder beside the first, so both results exist at once and neither
        // run overwrites the other.
        QVERIFY(demo::write_demo_game(again.toStdString()).ok());
        const QMap<QString, QByteArray> first = folder_contents(game_);
        const QMap<QString, QByteArray> second = folder_contents(again);
        // The file lists are compared before the contents. The loop below visits the first
        // folder's files and wouldn't notice an extra one in the second.
        QCOMPARE(first.keys(), second.keys());
        for (auto it = first.begin(); it != first.end(); ++it) {
            QVERIFY2(second.value(it.key()) == it.value(), qPrintable(it.key()));
        }
    }

    void unwritable_folder_is_reported() {
        const QString blocked = dir_.filePath(QStringLiteral("blocked"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));  // a file where the folder should be
        file.close();
        const Status written = demo::write_demo_game(blocked.toStdString());
        QVERIFY(!written.ok());
        // The message has to name the folder, so that a user can tell which path could not be
        // written.
        QVERIFY2(QString::fromStdString(written.error()).contains(blocked),
                 written.error().c_str());
    }
};

QTEST_GUILESS_MAIN(DemoGameTest)
#include "demo_game_test.moc"
