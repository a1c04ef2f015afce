// Mapping a file's bytes read-only.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "game_tools/mapped_file.h"

// Maps a file through MappedFile::open and checks that the bytes seen through the mapping are
// those written. Each data row sets up its own path in a shared temporary folder, then opens it. A
// missing path or a folder must give no mapping, while an empty file must give a valid one of zero
// length.
class MappedFileTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;

  private slots:
    void maps_data() {
        QTest::addColumn<QString>("setup");  // "file", "empty", "missing", "folder"
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        // The length of 18 takes in the literal's closing zero byte: 8 bytes up to the second V
        // and 9 more after it make 17.
        QTest::newRow("a file") << "file" << QByteArray("W#\x06WV#\x02V and more", 18) << true;
        QTest::newRow("a longer file") << "file" << QByteArray(100000, 'x') << true;
        QTest::newRow("an empty file") << "empty" << QByteArray() << true;
        QTest::newRow("a missing file") << "missing" << QByteArray() << false;
        QTest::newRow("a folder") << "folder" << QByteArray() << false;
    }

    void maps() {
        QFETCH(QString, setup);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        const QString path = dir_.filePath(QTest::currentDataTag());
        if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (setup != QLatin1String("missing")) {
            // The file closes at the end of this block, so its bytes are written out before the
            // path is mapped.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        std::optional<morvex::MappedFile> mapped = morvex::MappedFile::open(path.toStdString());
        QCOMPARE(mapped.has_value(), opens);
        if (!mapped) {
            return;
        }
        const std::span<const std::uint8_t> seen = mapped->bytes();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(seen.data()), qsizetype(seen.size())),
                 bytes);
        // A moved mapping keeps the bytes; the one moved from holds none.
        morvex::MappedFile moved = std::move(*mapped);
        QCOMPARE(moved.bytes().size(), std::size_t(bytes.size()));
        QCOMPARE(mapped->bytes().size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(MappedFileTest)
#include "mapped_file_test.moc"
