// Craft names from the text of strings.txt, as a table of texts and the names they give.
#include <QTemporaryDir>
#include <QTest>

#include "game_tools/craft_names.h"
#include "game_tools/game_executable.h"

namespace {

// Three crafts named after the marker, the rest past the end of the file.
constexpr const char* kThreeCrafts = "title\r\n!KSPECXW!:Alpha\r\nBeta\r\nGamma\r\n";

}  // namespace

// Checks how craft names are taken from text: the first line with the marker names craft 1, each
// line after it the next craft, and a craft without a name gets a numbered one. Qt Test calls
// names() once for each row of names_data(); the other slots cover a full block, a missing file
// and the bytes of a real file.
class CraftNamesTest : public QObject {
    Q_OBJECT

  private slots:
    void names_data() {
        // The column names and types must match the QFETCH lines in names(), which look them up at
        // run time.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("craft");
        QTest::addColumn<QString>("name");

        QTest::newRow("marker line names craft 1") << QByteArray(kThreeCrafts) << 1 << "Alpha";
        QTest::newRow("next line names craft 2") << QByteArray(kThreeCrafts) << 2 << "Beta";
        QTest::newRow("last line of the block") << QByteArray(kThreeCrafts) << 3 << "Gamma";
        // The text names three crafts, so craft 4 gets its number as a name.
        QTest::newRow("short block: craft past the end")
            << QByteArray(kThreeCrafts) << 4 << "*craft_4";
        QTest::newRow("short block: the last craft")
            << QByteArray(kThreeCrafts) << 218 << "*craft_218";
        QTest::newRow("lines before the marker are skipped")
            << QByteArray("0:zero\r\n1:one\r\n!KSPECXW!:first\r\n") << 1 << "first";
        QTest::newRow("marker anywhere in the line")
            << QByteArray("x\r\nabc!KSPECXW!def:Named\r\n") << 1 << "Named";
        // The name starts after the first colon; later colons belong to it.
        QTest::newRow("two colons keep the second")
            << QByteArray("!KSPECXW!:Wing:Mk II\r\n") << 1 << "Wing:Mk II";
        // Nothing follows the colon, so the name is empty and the numbered one takes its place.
        QTest::newRow("line ending in its colon")
            << QByteArray("!KSPECXW!\r\n7:\r\n") << 2 << "*craft_2";
        QTest::newRow("marker line ending in its colon")
            << QByteArray("!KSPECXW!:\r\nB\r\n") << 1 << "*craft_1";
        QTest::newRow("line without colon is whole")
            << QByteArray("!KSPECXW!:A\r\nPlain name\r\n") << 2 << "Plain name";
        QTest::newRow("marker line without colon is whole")
            << QByteArray("!KSPECXW!\r\n") << 1 << "!KSPECXW!";
        QTest::newRow("empty line in the block")
            << QByteArray("!KSPECXW!:A\r\n\r\nC\r\n") << 2 << "*craft_2";
        QTest::newRow("blank after the colon is kept")
            << QByteArray("!KSPECXW!: Spaced\r\n") << 1 << " Spaced";
        // Only the first marker starts the block; in later lines it is plain text before the
        // colon.
        QTest::newRow("a second marker line is an ordinary craft")
            << QByteArray("!KSPECXW!:One\r\n!KSPECXW!:Two\r\n") << 2 << "Two";
        QTest::newRow("LF line ends") << QByteArray("!KSPECXW!:A\nB\nC") << 3 << "C";
        QTest::newRow("last line without a line end") << QByteArray("!KSPECXW!:A\r\nB") << 2 << "B";
        // The skipping stops at the last line even without a marker, so that line names craft 1
        // and craft 2 has none.
        QTest::newRow("no marker: the last line is craft 1")
            << QByteArray("a:first\r\nb:last\r\n") << 1 << "last";
        QTest::newRow("no marker: nothing after the last line")
            << QByteArray("a:first\r\nb:last\r\n") << 2 << "*craft_2";
        QTest::newRow("empty file") << QByteArray() << 1 << "*craft_1";
        QTest::newRow("empty file, last craft") << QByteArray() << 218 << "*craft_218";
    }

    void names() {
        QFETCH(QByteArray, text);
        QFETCH(int, craft);
        QFETCH(QString, name);
        // The view refers to the bytes of text and takes its length from there, not from a closing
        // zero.
        const std::vector<std::string> names =
            morvex::craft_names_from_text(std::string_view(text.constData(), text.size()));
        // The list has its full length for any text, even an empty one, so index craft - 1 is
        // valid up to craft 218.
        QCOMPARE(int(names.size()), morvex::kCraftCount);
        // Latin-1 turns each byte into one character, so no byte is lost in the comparison.
        QCOMPARE(QString::fromLatin1(names.at(std::size_t(craft - 1))), name);
    }

    void full_block_names_every_craft() {
        std::string text = "header\r\n!KSPECXW!:Craft 1\r\n";
        // Runs two lines past craft 218 to show that surplus lines do not lengthen the list.
        for (int craft = 2; craft <= 220; ++craft) {
            text += std::to_string(craft) + ":Craft " + std::to_string(craft) + "\r\n";
        }
        const std::vector<std::string> names = morvex::craft_names_from_text(text);
        QCOMPARE(int(names.size()), 218);
        for (int craft = 1; craft <= 218; ++craft) {
            QCOMPARE(names[std::size_t(craft - 1)], "Craft " + std::to_string(craft));
        }
    }

    void missing_file_gives_numbered_names() {
        QTemporaryDir dir;
        // The folder is new and strings.txt is never created in it; reading must still return all
        // 218 names.
        const std::vector<std::string> names =
            morvex::read_craft_names(dir.filePath(QStringLiteral("strings.txt")).toStdString());
        QCOMPARE(int(names.size()), 218);
        for (int craft = 1; craft <= 218; ++craft) {
            QCOMPARE(names[std::size_t(craft - 1)], "*craft_" + std::to_string(craft));
        }
    }

    void file_is_read_as_stored() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("strings.txt"));
        QFile file(path);
        // Opened without the text flag, so the line ends reach the disk exactly as written.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("intro\r\n!KSPECXW!:A-Wing\r\n2:B\xe9-Wing\r\n");
        file.close();
        const std::vector<std::string> names = morvex::read_craft_names(path.toStdString());
        QCOMPARE(names[0], std::string("A-Wing"));
        // Byte E9 must come back unchanged as a single byte; a conversion to UTF-8 would make two
        // of it.
        QCOMPARE(names[1], std::string("B\xe9-Wing"));
        QCOMPARE(names[2], std::string("*craft_3"));
    }
};

// Runs the slots without a GUI application. The .moc include after it is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(CraftNamesTest)
#include "craft_names_test.moc"
