// Reading and patching the craft tables of the game executable, on synthetic executables.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "game_tools/game_executable.h"

using namespace morvex;
namespace layout = morvex::executable_layout;

namespace {

// Bytes that differ from place to place, so that a stray write shows.
QByteArray noise(qsizetype length) {
    // The buffer starts uninitialised because the loop sets every byte of it.
    QByteArray bytes(length, Qt::Uninitialized);
    std::uint32_t x = 12345;
    for (qsizetype i = 0; i < length; ++i) {
        // A linear congruential generator with a fixed seed gives the same bytes on every run.
        // Unsigned arithmetic wraps at 32 bits, and the top byte is taken because the low bits of
        // such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// Stores the low byte first: 4700 is 0x125C and becomes 5C 12. Both offset and offset + 1 must
// already lie inside the array, which is not extended here.
void put_u16(QByteArray& bytes, std::uint32_t offset, std::uint16_t value) {
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

// An executable of `length` bytes with `mark` at the version mark (as far as it fits) and
// table entry i of each table set to base + i.
QByteArray executable(qsizetype length, QByteArray mark = "2.02") {
    QByteArray bytes = noise(length);
    // The second condition cuts the mark off at the end of the array, so a length of
    // kVersionMarkOffset + 3 holds just "2.0".
    for (int i = 0; i < mark.size() && layout::kVersionMarkOffset + i < length; ++i) {
        bytes[layout::kVersionMarkOffset + i] = mark[i];
    }
    // A shorter array has no room for all the tables, so it keeps its noise there. The tests of
    // short files don't depend on table values.
    if (length >= qsizetype(layout::kMinimumLength)) {
        // HULL entries run from 4700 for craft 1 to 4770 for craft 71. Each entry has its own
        // value, so reading one place too far shows.
        for (std::uint16_t i = 0; i < 71; ++i) {
            put_u16(bytes, layout::kHullTable.offset + 2 * i, std::uint16_t(4700 + i));
        }
        for (std::uint16_t i = 0; i < 218; ++i) {
            put_u16(bytes, layout::kMapTable.offset + 2 * i, std::uint16_t(0x1100 + i));
        }
        // All 254 entries are 0, which names no craft, so a test that needs a slot sets it itself.
        for (std::uint16_t i = 0; i < 254; ++i) {
            put_u16(bytes, layout::kShipSlotTable.offset + 2 * i, 0);
        }
        // Three different values reveal a reader that mixes up the three bytes.
        bytes[layout::kBattleByte.offset] = 7;
        bytes[layout::kMissionByte.offset] = 8;
        bytes[layout::kSmallMissionByte.offset] = 9;
    }
    return bytes;
}

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly replaces any earlier contents. Writing an empty array counts as success
// and leaves an empty file, which the version check needs for one of its rows.
bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// True when offset lies in one of the patched places.
bool patched(qsizetype offset) {
    // The start is included and the end is not. Sizes are converted to the signed qsizetype so
    // that the comparison with offset doesn't mix signed and unsigned numbers.
    const auto in = [offset](std::uint32_t start, std::size_t size) {
        return offset >= qsizetype(start) && offset < qsizetype(start + size);
    };
    // The ship slot table is left out on purpose: saving craft tables must not touch it, so a
    // change there counts as a stray write.
    return in(layout::kBattleByte.offset, 1) || in(layout::kMissionByte.offset, 1) ||
           in(layout::kSmallMissionByte.offset, 1) ||
           in(layout::kHullTable.offset, layout::kHullTable.byte_size) ||
           in(layout::kMapTable.offset, layout::kMapTable.byte_size);
}

}  // namespace

// Each test writes a made-up executable to one fixed path, lets read_game_executable or
// write_craft_tables work on it, and then looks at the result or at the raw bytes. The arrays come
// from executable(), whose known table values and noise elsewhere make both misread entries and
// stray writes visible.
class GameExecutableTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString exePath() const { return dir_.filePath(QStringLiteral("xwingalliance.exe")); }

  private slots:
    // Runs before every test and every data row, since they all share one path. That path may hold
    // a file or a folder from the previous row; the call that doesn't apply does nothing, so the
    // results are ignored.
    void init() {
        QFile::remove(exePath());
        QDir(exePath()).removeRecursively();
    }

    void layout_adds_up() {
        QCOMPARE(layout::kMinimumLength, 1768814u);
        // One byte for each of the three switches, two for each of 71 HULL entries and two for
        // each of 218 MAP entries: 3 + 142 + 436 = 581.
        QCOMPARE(layout::kPatchedByteCount, std::size_t(581));
        QCOMPARE(layout::kHullTable.end(), 1738392u);
        QCOMPARE(layout::kMapTable.end(), 1739918u);
    }

    // The accepted files carry the exact mark and are at least kMinimumLength long. The refused
    // ones have another mark, or end before, inside or after it but too early for all the tables.
    void version_check_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const qsizetype full = layout::kMinimumLength;
        QTest::newRow("2.02") << executable(full) << true;
        QTest::newRow("2.02, longer file") << executable(full + 4096) << true;
        QTest::newRow("2.01") << executable(full, "2.01") << false;
        QTest::newRow("2,02 with a comma") << executable(full, "2,02") << false;
        QTest::newRow("2.02 one byte late") << executable(full,
                                                          "\0"
                                                          "2.0")
                                            << false;
        QTest::newRow("lower-case or blank") << executable(full, "    ") << false;
        QTest::newRow("file ends inside the mark")
            << executable(layout::kVersionMarkOffset + 3) << false;
        QTest::newRow("file ends before the mark") << executable(1000) << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("2.02 but ends at the MAP table")
            << executable(layout::kMapTable.end()) << false;
        // The smallest possible shortfall, which pins the length check to the exact boundary.
        QTest::newRow("2.02 but one byte short of the ship slots") << executable(full - 1) << false;
    }

    void version_check() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QVERIFY(write_file(exePath(), bytes));
        const Result<GameExecutable> exe = read_game_executable(exePath().toStdString());
        QCOMPARE(exe.ok(), accepted);
        if (!accepted) {
            // A refusal must name the file, so that the message is useful when several paths are
            // in play.
            QVERIFY2(QString::fromStdString(exe.error()).contains(exePath()), exe.error().c_str());
        }
    }

    void missing_or_folder_is_refused() {
        QVERIFY(!read_game_executable(exePath().toStdString()).ok());
        // A folder now stands under the executable's name. It exists, but it can't be read as a
        // file and must be refused as well.
        QVERIFY(QDir().mkpath(exePath()));
        QVERIFY(!read_game_executable(exePath().toStdString()).ok());
    }

    void reads_every_table_little_endian() {
        QByteArray bytes = executable(layout::kMinimumLength);
        // Values with two different bytes show the byte order: read the wrong way round, 0xABCD
        // would come out as 0xCDAB. They are put in the last entry of each table to test the far
        // end too.
        put_u16(bytes, layout::kHullTable.offset + 2 * 70, 0xABCD);  // craft 71
        put_u16(bytes, layout::kMapTable.offset + 2 * 217, 0x1234);  // craft 218
        put_u16(bytes, layout::kShipSlotTable.offset, 5);            // picture 20001
        put_u16(bytes, layout::kShipSlotTable.offset + 2 * 253, 0xFFFF);
        QVERIFY(write_file(exePath(), bytes));
        const Result<GameExecutable> exe = read_game_executable(exePath().toStdString());
        QVERIFY2(exe.ok(), exe.error().c_str());
        const CraftTables& t = exe->tables;
        QCOMPARE(t.enabled.battle, std::uint8_t(7));
        QCOMPARE(t.enabled.mission, std::uint8_t(8));
        QCOMPARE(t.enabled.small_mission, std::uint8_t(9));
        QCOMPARE(t.hull_id(1), std::optional<std::uint16_t>(4700));
        QCOMPARE(t.hull_id(70), std::optional<std::uint16_t>(4769));
        QCOMPARE(t.hull_id(71), std::optional<std::uint16_t>(0xABCD));
        // Crafts outside 1 to 71 have no HULL entry, and the lookup says so with an empty optional
        // instead of reading a neighbouring place.
        QCOMPARE(t.hull_id(72), std::optional<std::uint16_t>());
        QCOMPARE(t.hull_id(0), std::optional<std::uint16_t>());
        QCOMPARE(t.map_id(1), std::uint16_t(0x1100));
        QCOMPARE(t.map_id(218), std::uint16_t(0x1234));
        QCOMPARE(exe->ship_slot_table[0], std::uint16_t(5));
        // The raw table keeps values that name no craft; sorting them out is the business of
        // ShipSlots.
        QCOMPARE(exe->ship_slot_table[253], std::uint16_t(0xFFFF));
    }

    // The rows cover no match, several matches, where the highest entry wins, and numbers outside
    // 1 to 218, which never give a slot.
    void ship_slots_data() {
        QTest::addColumn<QList<int>>("entries");  // pairs: table entry i (1..254), craft
        QTest::addColumn<int>("craft");
        QTest::addColumn<int>("slot");
        QTest::newRow("no entry names the craft") << QList<int>{} << 5 << 0;
        QTest::newRow("one entry") << QList<int>{7, 5} << 5 << 7;
        QTest::newRow("entries 3 and 40: the highest wins") << QList<int>{3, 5, 40, 5} << 5 << 40;
        QTest::newRow("highest wins in any listing order")
            << QList<int>{40, 5, 3, 5, 254, 5} << 5 << 254;
        QTest::newRow("other crafts do not count") << QList<int>{3, 5, 40, 6} << 5 << 3;
        QTest::newRow("entry 1 is picture 20001") << QList<int>{1, 9} << 9 << 1;
        QTest::newRow("craft 218 is a craft") << QList<int>{100, 218} << 218 << 100;
        QTest::newRow("219 names no craft") << QList<int>{100, 219} << 218 << 0;
        QTest::newRow("0 names no craft") << QList<int>{100, 0} << 1 << 0;
        QTest::newRow("65535 names no craft") << QList<int>{100, 65535} << 1 << 0;
        QTest::newRow("craft outside 1..218 has no slot") << QList<int>{100, 5} << 0 << 0;
    }

    void ship_slots() {
        QFETCH(QList<int>, entries);
        QFETCH(int, craft);
        QFETCH(int, slot);
        // The braces set all entries to 0, so the ones a row doesn't mention name no craft.
        ShipSlotTable table{};
        for (qsizetype k = 0; k + 1 < entries.size(); k += 2) {
            // Rows count table entries from 1 and the array from 0: the pair 7, 5 puts craft 5
            // into table[6], and slot(5) must then answer 7.
            table[std::size_t(entries[k] - 1)] = std::uint16_t(entries[k + 1]);
        }
        const ShipSlots ship_slots(table);
        QCOMPARE(ship_slots.slot(craft), slot);
        // Picture ids follow directly from the slot, so slot 7 is picture 20007 and a craft
        // without a slot gets 20000.
        QCOMPARE(ship_slots.ship_picture_id(craft), 20000 + slot);
    }

    void save_changes_only_the_patched_bytes() {
        // The extra 100 bytes after the last table show whether saving keeps the tail of a longer
        // file.
        const QByteArray before = executable(layout::kMinimumLength + 100);
        QVERIFY(write_file(exePath(), before));
        Result<GameExecutable> exe = read_game_executable(exePath().toStdString());
        QVERIFY(exe.ok());
        CraftTables tables = exe->tables;
        tables.enabled = {0xB1, 0xB2, 0xB3};
        for (std::size_t i = 0; i < tables.hull.size(); ++i) {
            tables.hull[i] = std::uint16_t(0xA000 + i);
        }
        for (std::size_t i = 0; i < tables.map.size(); ++i) {
            tables.map[i] = std::uint16_t(0xC000 + i);
        }
        const Status saved = write_craft_tables(exePath().toStdString(), tables);
        QVERIFY2(saved.ok(), saved.error().c_str());

        const QByteArray after = read_file(exePath());
        QCOMPARE(after.size(), before.size());
        int changed = 0;
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) {
                QVERIFY2(patched(i), qPrintable(QStringLiteral("byte %1 changed").arg(i)));
                ++changed;
            }
        }
        // Fewer than 581 bytes differ, because some new bytes equal the old ones. A MAP entry goes
        // from 0x1100 + i to 0xC000 + i and keeps its low byte, so these values change 3 + 142 +
        // 218 = 363 bytes.
        QVERIFY(changed > 0 && changed <= 581);
        QCOMPARE(std::uint8_t(after[layout::kBattleByte.offset]), std::uint8_t(0xB1));
        QCOMPARE(std::uint8_t(after[layout::kMissionByte.offset]), std::uint8_t(0xB2));
        QCOMPARE(std::uint8_t(after[layout::kSmallMissionByte.offset]), std::uint8_t(0xB3));

        const Result<GameExecutable> reread = read_game_executable(exePath().toStdString());
        QVERIFY(reread.ok());
        QVERIFY(reread->tables == tables);
        // exe still holds what was read before the save, so this compares the slots from before
        // and after.
        QVERIFY(reread->ship_slot_table == exe->ship_slot_table);
    }

    void save_of_unchanged_tables_leaves_the_file_as_it_was() {
        const QByteArray before = executable(layout::kMinimumLength);
        QVERIFY(write_file(exePath(), before));
        const Result<GameExecutable> exe = read_game_executable(exePath().toStdString());
        QVERIFY(exe.ok());
        QVERIFY(write_craft_tables(exePath().toStdString(), exe->tables).ok());
        // Reading and writing back must be exact inverses, down to the last byte of the file.
        QCOMPARE(read_file(exePath()), before);
    }

    void failed_save_data() {
        QTest::addColumn<QString>("setup");  // "missing", "folder", "short"
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("a folder in its place") << QStringLiteral("folder");
        QTest::newRow("file too short for the tables") << QStringLiteral("short");
        QTest::newRow("file cut before the MAP table") << QStringLiteral("cut");
    }

    void failed_save() {
        QFETCH(QString, setup);
        QByteArray before;
        if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(exePath()));
        } else if (setup == QLatin1String("short")) {
            before = executable(layout::kMinimumLength - 1);
        } else if (setup == QLatin1String("cut")) {
            // This file ends ten bytes into the MAP table but still contains the whole HULL table.
            // A writer that patched HULL before checking the length would leave it half changed.
            before = executable(layout::kMapTable.offset + 10);
        }
        // For a missing file and for a folder there are no bytes to write, and before stays empty.
        if (!before.isEmpty()) {
            QVERIFY(write_file(exePath(), before));
        }
        CraftTables tables;
        // Filler values that stand out if any part of the tables reaches the file.
        tables.hull.fill(0x5555);
        tables.map.fill(0x6666);
        const Status saved = write_craft_tables(exePath().toStdString(), tables);
        QVERIFY(!saved.ok());
        QVERIFY2(QString::fromStdString(saved.error()).contains(exePath()), saved.error().c_str());
        if (setup == QLatin1String("missing")) {
            QVERIFY(!QFile::exists(exePath()));  // never created
        }
        if (!before.isEmpty()) {
            QCOMPARE(read_file(exePath()), before);  // neither written nor extended
        }
    }
};

QTEST_GUILESS_MAIN(GameExecutableTest)
#include "game_executable_test.moc"
