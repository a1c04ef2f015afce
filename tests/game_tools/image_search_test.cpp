// The search for a craft's images over the lines of resdata.txt, on small libraries built here.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "game_tools/image_search.h"
#include "library/container.h"
#include "library/row_run_codec.h"

using namespace morvex;

namespace {

// The two colours serve as labels: tests store them under chosen ids and tell from the palette
// which record was really returned.
constexpr Colour kRed = make_colour(200, 30, 10);
constexpr Colour kBlue = make_colour(10, 30, 180);

// A two-byte image of one colour: every pixel palette entry 1 at full shade.
NewImage two_byte_image(LibraryKind kind, std::uint16_t image_id, Colour colour) {
    // A HULL image takes 32 x 32 x 2 = 2048 bytes of pixels and a MAP image 16 x 16 x 2 = 512. Any
    // kind other than HULL is built as MAP, so SHIP pictures need ship_picture instead.
    const int size = kind == LibraryKind::Hull ? 32 : 16;
    NewImage image;
    image.image_format = kFormatTwoByte;
    image.width = std::uint16_t(size);
    image.height = std::uint16_t(size);
    image.group_id = kind == LibraryKind::Hull ? kHullGroupId : kMapGroupId;
    image.image_id = image_id;
    image.palette = {kBlack, colour};
    for (int i = 0; i < size * size; ++i) {
        // Each pixel is a pair, first the palette entry and then its shade, so the order of these
        // two calls matters.
        image.pixels.push_back(1);
        image.pixels.push_back(255);
    }
    return image;
}

// A 180 x 180 row-run picture of one colour, black only at its top-left pixel.
EncodedImage ship_picture(Colour colour) {
    Bitmap8 bitmap(180, 180, {kBlack, colour}, 1);
    // One pixel of entry 0 puts both palette colours to use. Tests that look at the picture's
    // colour must therefore avoid pixel (0, 0).
    bitmap.at(0, 0) = 0;
    return encode_row_run(bitmap, 180, 180).value();
}

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check in a helper returns from the helper alone. The test is marked as failed, but the
// calling slot runs on.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Sets a file's modification time apart from any it had, so that its stamp changes.
void set_modified(const QString& path, std::chrono::seconds from_now) {
    std::filesystem::last_write_time(path.toStdString(),
                                     std::filesystem::file_time_type::clock::now() + from_now);
}

// Overwrites four bytes in place, lowest first, the order in which the library files hold their
// numbers. The place must already exist in the array.
void put_u32(QByteArray& bytes, qsizetype offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = char(value >> (8 * i));
    }
}

}  // namespace

// Each test builds small libraries in an empty folder, runs find_craft_images over a list of their
// names and checks what was found, often along with the search's counts of libraries, records and
// bytes. The later tests hand the same RecordIndexCache to several searches and change files or
// the index in between, to see when remembered records may be used and when a library must be
// walked again.
class ImageSearchTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;

    // Ends in a slash, in the form in which the search receives the game folder.
    std::string folder() const { return (dir_.path() + QLatin1Char('/')).toStdString(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    std::string std_path(const char* name) const { return path(QLatin1String(name)).toStdString(); }

    // A library of two-byte images with the given ids and colours.
    void two_byte_library(const char* name, LibraryKind kind,
                          const std::vector<std::pair<std::uint16_t, Colour>>& images) {
        QVERIFY(create_empty_library(kind, std_path(name)).ok());
        for (const auto& [id, colour] : images) {
            QVERIFY(append_image(std_path(name), two_byte_image(kind, id, colour)).ok());
        }
    }

    // Adds one group per picture. add_ship_group is given a second path, SHIP.tmp in the same
    // folder, besides the library itself.
    void ship_library(const char* name,
                      const std::vector<std::pair<std::uint16_t, Colour>>& groups) {
        QVERIFY(create_empty_library(LibraryKind::Ship, std_path(name)).ok());
        for (const auto& [group, colour] : groups) {
            const EncodedImage picture = ship_picture(colour);
            QVERIFY(add_ship_group(std_path(name), std_path("SHIP.tmp"), group, picture.palette,
                                   picture.pixels)
                        .ok());
        }
    }

  private slots:
    // The folder is emptied before every test and data row because they reuse names such as
    // hull.dat. It has to be created again, since the removal takes the folder itself as well.
    void init() {
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
    }

    void finds_each_kind_in_its_own_libraries() {
        two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}, {4701, kBlue}});
        two_byte_library("map.dat", LibraryKind::Map, {{4701, kRed}, {17500, kBlue}});
        ship_library("ship.dat", {{20001, kRed}, {20002, kBlue}});
        // The MAP library comes first and also holds an image 4701, in red. A search that compared
        // ids without regard to kind would take that one for the HULL picture.
        const ImageSearchResult r =
            find_craft_images(folder(), {"map.dat", "ship.dat", "hull.dat"},
                              {std::uint16_t(4701), std::uint16_t(17500), std::uint16_t(20002)});
        QVERIFY(r.hull && r.map && r.ship);
        QCOMPARE(r.hull->label, std::string("HULL.DAT"));  // not the MAP library's 4701
        // Blue belongs to the HULL library's 4701, so the palette confirms the find independently
        // of the label.
        QCOMPARE(r.hull->palette, (Palette{kBlack, kBlue}));
        QCOMPARE(r.hull->record.image_id, std::uint16_t(4701));
        QCOMPARE(r.map->label, std::string("MAP.DAT"));
        QCOMPARE(r.map->palette, (Palette{kBlack, kBlue}));
        QCOMPARE(r.ship->label, std::string("SHIP.DAT"));
        QCOMPARE(r.ship->record.group_id, std::uint16_t(20002));
        QCOMPARE(r.ship->pixels, ship_picture(kBlue).pixels);
    }

    // Which library and which record a sought MAP id is taken from.
    void first_find_wins_data() {
        // The colour column is 0 for red and 1 for blue, the colour of the record that has to win.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("colour");
        QTest::newRow("earlier line first") << QStringList{"b.dat", "a.dat"} << "B.DAT" << 1;
        QTest::newRow("earlier line first, other order")
            << QStringList{"a.dat", "b.dat"} << "A.DAT" << 0;
        QTest::newRow("a line naming no file is skipped")
            << QStringList{"none.dat", "", "b.dat"} << "B.DAT" << 1;
        QTest::newRow("a library of another kind is skipped")
            << QStringList{"hull.dat", "b.dat"} << "B.DAT" << 1;
        QTest::newRow("a folder is skipped") << QStringList{"sub", "a.dat"} << "A.DAT" << 0;
        QTest::newRow("label is the upper-case file name part")
            << QStringList{"sub\\Deep.Dat"} << "DEEP.DAT" << 1;
        QTest::newRow("lines name files in any case")
            << QStringList{"SUB\\deep.DAT"} << "DEEP.DAT" << 1;
    }

    void first_find_wins() {
        QFETCH(QStringList, lines);
        QFETCH(QString, label);
        QFETCH(int, colour);
        // a.dat: 17500 red first, then 17500 blue; b.dat: 17500 blue; hull.dat: 17500 red.
        two_byte_library("a.dat", LibraryKind::Map, {{1, kBlue}, {17500, kRed}, {17500, kBlue}});
        two_byte_library("b.dat", LibraryKind::Map, {{17500, kBlue}});
        two_byte_library("hull.dat", LibraryKind::Hull, {{17500, kRed}});
        QVERIFY(QDir().mkpath(path(QStringLiteral("sub"))));
        // A copy of b.dat in a subfolder with mixed case. The rows reach it through a backslash
        // and through different letter case, and expect blue because b.dat is blue.
        QVERIFY(QFile::copy(path(QStringLiteral("b.dat")), path(QStringLiteral("sub/Deep.Dat"))));
        std::vector<std::string> std_lines;
        for (const QString& line : lines) {
            std_lines.push_back(line.toStdString());
        }
        // With a settling time of zero the cache may rely on files written a moment ago; a longer
        // time would make every search walk them again.
        RecordIndexCache cache(std::chrono::nanoseconds(0));
        // The same search runs without a cache, with an empty one and with a filled one, and must
        // give the same answer each time. The cast gives the list's elements one common type.
        for (RecordIndexCache* c : {(RecordIndexCache*)nullptr, &cache, &cache}) {  // cold, warm
            // Empty braces mean that the kind isn't sought, which is why neither a HULL nor a SHIP
            // picture may turn up below, even with hull.dat in the list.
            const ImageSearchResult r = find_craft_images(folder(), std_lines, {{}, 17500, {}}, c);
            QVERIFY(r.map);
            QCOMPARE(QString::fromStdString(r.map->label), label);
            // Image 17500 occurs twice in a.dat, first red and then blue, so blue from that
            // library would mean that the later record won.
            QCOMPARE(r.map->palette.at(1), colour == 0 ? kRed : kBlue);
            QVERIFY(!r.hull && !r.ship);
        }
    }

    // Which record field each kind compares, and which libraries count as the kind.
    void compared_numbers_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("sought");
        QTest::addColumn<bool>("found");
        QTest::newRow("HULL: image id") << int(LibraryKind::Hull) << 4700 << true;
        // 26000 is the group id carried by the HULL images, so a search that compared the wrong
        // field would find something here. The MAP and SHIP rows set the same trap.
        QTest::newRow("HULL: not the group id") << int(LibraryKind::Hull) << 26000 << false;
        QTest::newRow("MAP: image id") << int(LibraryKind::Map) << 17500 << true;
        QTest::newRow("MAP: not the group id") << int(LibraryKind::Map) << 14800 << false;
        QTest::newRow("SHIP: group id") << int(LibraryKind::Ship) << 20003 << true;
        QTest::newRow("SHIP: not the image id") << int(LibraryKind::Ship) << 1 << false;
        QTest::newRow("SHIP: no slot seeks 20000") << int(LibraryKind::Ship) << 20000 << false;
    }

    void compared_numbers() {
        QFETCH(int, kind);
        QFETCH(int, sought);
        QFETCH(bool, found);
        two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}});
        two_byte_library("map.dat", LibraryKind::Map, {{17500, kRed}});
        ship_library("ship.dat", {{20003, kRed}});
        SoughtImages s;
        // The number goes into one field of s, chosen by kind, and the other two stay empty. The
        // same number is thus tried against a single kind while all three libraries are listed.
        const auto id = std::uint16_t(sought);
        const auto k = LibraryKind(kind);
        (k == LibraryKind::Hull  ? s.hull_image_id
         : k == LibraryKind::Map ? s.map_image_id
                                 : s.ship_group_id) = id;
        const ImageSearchResult r =
            find_craft_images(folder(), {"hull.dat", "map.dat", "ship.dat"}, s);
        const std::optional<FoundImage>& f = k == LibraryKind::Hull  ? r.hull
                                             : k == LibraryKind::Map ? r.map
                                                                     : r.ship;
        QCOMPARE(f.has_value(), found);
    }

    void libraries_of_kind_code_0_are_recognised() {
        two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}});
        QByteArray bytes = read_file(path(QStringLiteral("hull.dat")));
        // Only the code in the header changes; the records keep their group id, by which the kind
        // can still be told.
        put_u32(bytes, 22, 0);  // kind code 0: still a HULL library by its group id 26000
        write_file(path(QStringLiteral("old.dat")), bytes);
        const ImageSearchResult r = find_craft_images(folder(), {"old.dat"}, {4700, {}, {}});
        QVERIFY(r.hull);
        QCOMPARE(r.hull->label, std::string("OLD.DAT"));
    }

    void a_kind_not_sought_is_not_searched() {
        two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}});
        // 4700 exists in the HULL library but is sought as a MAP image. The library needn't be
        // walked at all, as the count of 0 confirms.
        const ImageSearchResult r = find_craft_images(folder(), {"hull.dat"}, {{}, 4700, {}});
        QVERIFY(!r.hull && !r.map && !r.ship);
        QCOMPARE(r.stats.libraries_walked, 0);
    }

    // The walk reads the header and the 62-byte records, and the palette and pixels of the find.
    void reads_only_records_data() {
        QTest::addColumn<int>("sought");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("data");
        // The data is a palette of two colours at three bytes each plus 2048 bytes of pixels. The
        // first find thus costs 34 + 62 + 2054 = 2150 bytes in all.
        QTest::newRow("find on the first record") << 4700 << 1 << 6 + 2048;
        QTest::newRow("find on the last record") << 4704 << 5 << 6 + 2048;
        // Without a find all five records are read but no palette or pixels, so the total is 34 +
        // 310 = 344 bytes.
        QTest::newRow("nothing found") << 1 << 5 << 0;
    }

    void reads_only_records() {
        QFETCH(int, sought);
        QFETCH(int, records);
        QFETCH(int, data);
        two_byte_library("hull.dat", LibraryKind::Hull,
                         {{4700, kRed}, {4701, kRed}, {4702, kRed}, {4703, kRed}, {4704, kRed}});
        const ImageSearchResult r =
            find_craft_images(folder(), {"hull.dat"}, {std::uint16_t(sought), {}, {}});
        QCOMPARE(r.stats.libraries_walked, 1);
        QCOMPARE(r.stats.records_read, std::uint64_t(records));
        // The exact total proves that the images passed over were skipped and not loaded: reading
        // just one more would add 2054 bytes.
        QCOMPARE(r.stats.bytes_read, std::uint64_t(34 + 62 * records + data));
    }

    void ship_group_records_are_passed_over() {
        ship_library("ship.dat", {{20001, kRed}, {20002, kRed}, {20003, kBlue}});
        const ImageSearchResult r = find_craft_images(folder(), {"ship.dat"}, {{}, {}, 20003});
        QVERIFY(r.ship);
        const std::uint64_t data = r.ship->palette.size() * 3 + r.ship->pixels.size();
        // Three records are read, but the palette and pixels of the third alone. Palettes take
        // three bytes per colour in the file.
        QCOMPARE(r.stats.bytes_read, 34 + 3 * 62 + data);
    }

    void search_ends_once_all_are_found() {
        two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}});
        two_byte_library("map.dat", LibraryKind::Map, {{17500, kRed}});
        ship_library("ship.dat", {{20001, kRed}});
        // Two libraries are listed again after the third picture has been found. A count above 3
        // would mean that the search went on without need.
        const ImageSearchResult r =
            find_craft_images(folder(), {"hull.dat", "map.dat", "ship.dat", "hull.dat", "map.dat"},
                              {4700, 17500, 20001});
        QVERIFY(r.hull && r.map && r.ship);
        QCOMPARE(r.stats.libraries_walked, 3);
    }

    // Damaged libraries: nothing outside the file is read, nothing is found in the damage.
    void damaged_libraries_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("found");
        QTest::newRow("image count past the entries") << "count" << false;
        QTest::newRow("found entry cut short") << "cut" << false;
        QTest::newRow("block length past the end") << "block" << false;
        QTest::newRow("pixel offset beyond the block") << "offset" << false;
        QTest::newRow("undamaged") << "" << true;
    }

    void damaged_libraries() {
        QFETCH(QString, damage);
        QFETCH(bool, found);
        two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}, {4701, kRed}});
        QByteArray bytes = read_file(path(QStringLiteral("hull.dat")));
        // Skips the 58 bytes before the first record, then that record, its palette and its
        // pixels, which puts the second record at 2174.
        const qsizetype second = 58 + 62 + 6 + 2048;  // the second record
        std::uint16_t sought = 4701;
        if (damage == QLatin1String("count")) {
            // The count of 2 becomes 3. The search has to look for 4702, an id in neither real
            // record, so that it goes on to where the third entry would be.
            bytes[12] = 3;  // a third entry that is not there
            sought = 4702;
        } else if (damage == QLatin1String("cut")) {
            // The missing 100 bytes belong to the pixels of the last image, so its record is still
            // readable but its data is not complete.
            bytes.chop(100);
        } else if (damage == QLatin1String("block")) {
            // A length close to the largest signed 32-bit number also tests that adding it to a
            // position doesn't overflow into something that looks valid.
            put_u32(bytes, second + 14, 0x7FFFFFF0u);
        } else if (damage == QLatin1String("offset")) {
            // The offset comes to 4050, well beyond an image whose pixels take 2048 bytes.
            put_u32(bytes, second + 26, 44 + 6 + 4000);
        }
        write_file(path(QStringLiteral("hull.dat")), bytes);
        const ImageSearchResult r = find_craft_images(folder(), {"hull.dat"}, {sought, {}, {}});
        QCOMPARE(r.hull.has_value(), found);
        // No damaged number may make the search read more than the file holds.
        QVERIFY(r.stats.bytes_read <= std::uint64_t(bytes.size()));
    }

    // The cache of what earlier searches walked.

    void warm_search_reads_only_the_finds() {
        two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}, {4701, kBlue}});
        two_byte_library("map.dat", LibraryKind::Map, {{17500, kBlue}});
        ship_library("ship.dat", {{20001, kRed}, {20002, kBlue}});
        RecordIndexCache cache(std::chrono::nanoseconds(0));
        // The missing file comes first, so both searches have to step over it before they reach a
        // library.
        const std::vector<std::string> lines = {"none.dat", "hull.dat", "map.dat", "ship.dat"};
        const SoughtImages sought{4701, 17500, 20002};
        const ImageSearchResult cold = find_craft_images(folder(), lines, sought, &cache);
        const ImageSearchResult warm = find_craft_images(folder(), lines, sought, &cache);
        QVERIFY(cold.hull && cold.map && cold.ship && warm.hull && warm.map && warm.ship);
        QCOMPARE(warm.hull->label, cold.hull->label);
        QCOMPARE(warm.hull->record, cold.hull->record);
        QCOMPARE(warm.hull->palette, cold.hull->palette);
        QCOMPARE(warm.map->pixels, cold.map->pixels);
        QCOMPARE(warm.ship->pixels, cold.ship->pixels);
        // The finds are the last HULL and SHIP records and the single MAP one, so the cold search
        // reads every record: 2 + 1 + 2 = 5.
        QCOMPARE(cold.stats.records_read, std::uint64_t(2 + 1 + 2));
        QCOMPARE(warm.stats.records_read, std::uint64_t(0));
        std::uint64_t data = 0;
        for (const FoundImage* f : {&*warm.hull, &*warm.map, &*warm.ship}) {
            // A warm search still reads the 62-byte record of each find, along with its palette
            // and pixels, which is how a stale index can be noticed. Headers and other records no
            // longer count.
            data += 62 + 3 * f->palette.size() + f->pixels.size();
        }
        QCOMPARE(warm.stats.bytes_read, data);
        QCOMPARE(cache.size(), std::size_t(3));  // the missing file is not kept
    }

    void changed_library_is_walked_again() {
        two_byte_library("a.dat", LibraryKind::Map, {{1, kBlue}, {17500, kRed}});
        RecordIndexCache cache(std::chrono::nanoseconds(0));
        QCOMPARE(find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache).map->palette[1],
                 kRed);
        // The blue image gets the id 17500 too and stands before the red one. A fresh walk must
        // now return blue, whereas the old index would still lead to red.
        QCOMPARE(renumber_image(std_path("a.dat"), 1, 1, 17500).value(), RenumberOutcome::Changed);
        // The change may fall within the same tick of the file clock as the first writing, so the
        // time is moved ten seconds on to make sure that the stamp differs.
        set_modified(path(QStringLiteral("a.dat")), std::chrono::seconds(10));
        const ImageSearchResult r = find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
        QCOMPARE(r.map->palette[1], kBlue);
        QVERIFY(r.stats.records_read > 0);
    }

    void replaced_library_of_the_same_size_and_time_is_walked_again() {
        two_byte_library("x.dat", LibraryKind::Map, {{5, kBlue}, {17500, kRed}});
        // Both libraries hold two MAP images of equal size, so the files have the same length.
        // They differ in the first id, which decides whether blue or red is found.
        two_byte_library("y.dat", LibraryKind::Map, {{17500, kBlue}, {17500, kRed}});
        const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        for (const char* name : {"x.dat", "y.dat"}) {
            std::filesystem::last_write_time(std_path(name), time);
        }
        RecordIndexCache cache(std::chrono::nanoseconds(0));
        QCOMPARE(find_craft_images(folder(), {"x.dat"}, {{}, 17500, {}}, &cache).map->palette[1],
                 kRed);
        // Renaming replaces x.dat and keeps the modification time of y.dat. Path, size and time
        // are now all as before, so the stamp must tell the two files apart by something else.
        std::filesystem::rename(std_path("y.dat"), std_path("x.dat"));
        const ImageSearchResult r = find_craft_images(folder(), {"x.dat"}, {{}, 17500, {}}, &cache);
        QCOMPARE(r.map->palette[1], kBlue);
    }

    void unsettled_library_is_not_trusted() {
        two_byte_library("a.dat", LibraryKind::Map, {{1, kBlue}, {17500, kRed}});
        RecordIndexCache cache(std::chrono::hours(1));  // nothing has settled for that long
        const ImageSearchResult first =
            find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
        const ImageSearchResult second =
            find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
        // Both searches read two records: the file was written less than an hour ago, so its index
        // isn't reused for the second one.
        QCOMPARE(first.stats.records_read, std::uint64_t(2));
        QCOMPARE(second.stats.records_read, std::uint64_t(2));
    }

    void libraries_no_longer_listed_are_forgotten() {
        two_byte_library("a.dat", LibraryKind::Map, {{17500, kRed}});
        two_byte_library("b.dat", LibraryKind::Map, {{17501, kRed}});
        RecordIndexCache cache(std::chrono::nanoseconds(0));
        (void)find_craft_images(folder(), {"a.dat", "b.dat"}, {{}, 17501, {}}, &cache);
        // The sought image is in b.dat, the second library, so a.dat is walked first and both are
        // kept.
        QCOMPARE(cache.size(), std::size_t(2));
        (void)find_craft_images(folder(), {"b.dat"}, {{}, 17501, {}}, &cache);
        // The size drops from 2 to 1, since a search also clears out entries for files that its
        // own list doesn't name. Otherwise the cache would grow with every change of the list.
        QCOMPARE(cache.size(), std::size_t(1));
    }

    void an_index_that_disagrees_with_the_file_is_rebuilt() {
        two_byte_library("a.dat", LibraryKind::Map, {{1, kBlue}, {17500, kRed}});
        RecordIndexCache cache(std::chrono::nanoseconds(0));
        (void)find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
        // index_for returns a reference into the cache, and the stamp is the file's current one,
        // so the edit below reaches the index that the next search will use.
        LibraryIndex& index = cache.index_for(std_path("a.dat"), *stamp_of(std_path("a.dat")));
        QCOMPARE(index.records.size(), std::size_t(2));
        index.records[0].image_id = 17500;  // the index says so, the file does not
        // The altered index points to the first record, where the file still says 1. The search
        // must notice this, walk the library anew and reach the second record.
        const ImageSearchResult r = find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
        QVERIFY(r.map);
        QCOMPARE(r.map->record.image_id, std::uint16_t(17500));
        // Blue here would mean that the picture was taken from the record the index wrongly named.
        QCOMPARE(r.map->palette[1], kRed);
    }

    void decodes_with_each_kinds_decoder_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<uint>("pixel");  // pixel (1, 1) of the decoded picture
        QTest::addColumn<int>("size");
        // kRed is (200, 30, 10): its brightest channel, 200, at full shade.
        QTest::newRow("HULL: green tint") << int(LibraryKind::Hull) << 0xFF00C800u << 32;
        // The HULL and MAP decoders take the brightness from the stored colour but the tint from
        // the kind: 200 is 0xC8, placed in green alone for HULL and in red and green for MAP.
        QTest::newRow("MAP: yellow tint") << int(LibraryKind::Map) << 0xFFC8C800u << 16;
        // For SHIP all three channels survive: 200, 30 and 10 are C8, 1E and 0A, after an opaque
        // alpha of FF.
        QTest::newRow("SHIP: palette as stored") << int(LibraryKind::Ship) << 0xFFC81E0Au << 180;
    }

    void decodes_with_each_kinds_decoder() {
        QFETCH(int, kind);
        QFETCH(uint, pixel);
        QFETCH(int, size);
        // The find is put together by hand, without a file or a search, so a failure here points
        // to the decoding alone.
        FoundImage found;
        found.kind = LibraryKind(kind);
        if (found.kind == LibraryKind::Ship) {
            const EncodedImage picture = ship_picture(kRed);
            found.palette = picture.palette;
            found.pixels = picture.pixels;
        } else {
            const NewImage image = two_byte_image(found.kind, 1, kRed);
            found.palette = image.palette;
            found.pixels = image.pixels;
        }
        // The decoder takes the picture's dimensions from the record, so they must match the
        // pixels supplied above: 32, 16 or 180 on each side.
        found.record.block_width = std::uint32_t(size);
        found.record.block_height = std::uint32_t(size);
        const DecodedScreen shown = decode_found_image(found);
        QCOMPARE(shown.image.width, size);
        QCOMPARE(shown.image.height, size);
        // Pixel (1, 1) is used because the ship picture is black at its top-left corner.
        QCOMPARE(uint(shown.image.at(1, 1)), pixel);
    }
};

QTEST_GUILESS_MAIN(ImageSearchTest)
#include "image_search_test.moc"
