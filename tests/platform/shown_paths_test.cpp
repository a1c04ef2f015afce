// SPDX-License-Identifier: GPL-3.0-or-later
// Paths reached through a Wine prefix's drive links are shown with the links followed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/shown_paths.h"

// Checks that shownPaths replaces the drive links of a Wine prefix inside a text by the places
// they lead to. initTestCase builds one prefix with three links in a temporary folder, and its
// paths stay in prefix_ and driveC_ for the rows that follow. The data function can't know these
// paths as constants, so its rows carry the markers %P and %C, which the test fills in on both the
// input and the expected text before comparing.
class ShownPathsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString prefix_;
    QString driveC_;

  private slots:
    // Qt Test runs this once before the other slots. If a QVERIFY fails here, the rows are not run
    // against a half-built prefix.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The temporary folder may itself be reached through a link. Starting from the canonical
        // path keeps the expected texts equal to paths whose links have been followed.
        const QString root = QFileInfo(dir_.path()).canonicalFilePath();
        prefix_ = root + QStringLiteral("/prefix");
        driveC_ = prefix_ + QStringLiteral("/drive_c");
        QVERIFY(QDir().mkpath(driveC_ + QStringLiteral("/Games/XWA")));
        QVERIFY(QDir().mkpath(prefix_ + QStringLiteral("/dosdevices")));
        // A relative link target is resolved from the folder that holds the link, so this one
        // leads from dosdevices up to the prefix and into drive_c.
        QVERIFY(
            QFile::link(QStringLiteral("../drive_c"), prefix_ + QStringLiteral("/dosdevices/c:")));
        QVERIFY(QFile::link(QStringLiteral("/"), prefix_ + QStringLiteral("/dosdevices/z:")));
        // A link can be made to a target that does not exist; the row for q: needs one.
        QVERIFY(QFile::link(QStringLiteral("/nowhere/at/all"),
                            prefix_ + QStringLiteral("/dosdevices/q:")));
    }

    void linksAreFollowed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString devices = QStringLiteral("%P/dosdevices/");
        QTest::newRow("z: to the root") << devices + "z:/home/user/XWA/resdata"
                                        << "/home/user/XWA/resdata";
        QTest::newRow("z: alone") << devices + "z:"
                                  << "/";
        // Only Games/XWA was created, so resdata.txt does not exist: the drive link has to be
        // followed even when the rest of the path leads to no file.
        QTest::newRow("c: to drive_c") << devices + "c:/Games/XWA/resdata.txt"
                                       << "%C/Games/XWA/resdata.txt";
        QTest::newRow("in a message, twice")
            << "Cannot write " + devices + "c:/Games/a.dat or " + devices + "z:/tmp/b.dat"
            << "Cannot write %C/Games/a.dat or /tmp/b.dat";
        QTest::newRow("a link that leads nowhere is kept") << devices + "q:/x" << devices + "q:/x";
        QTest::newRow("no prefix path") << "/home/user/XWA/"
                                        << "/home/user/XWA/";
    }
    void linksAreFollowed() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // `s` is taken by value because QString::replace changes the string in place. For example
        // "%C/Games/a.dat" becomes prefix_ + "/drive_c/Games/a.dat".
        const auto fill = [this](QString s) {
            return s.replace(QStringLiteral("%P"), prefix_).replace(QStringLiteral("%C"), driveC_);
        };
        QCOMPARE(platform::shownPaths(fill(text), prefix_), fill(shown));
    }
};

QTEST_MAIN(ShownPathsTest)
#include "shown_paths_test.moc"
