// SPDX-License-Identifier: GPL-3.0-or-later
// "Check game folder" on a demo game folder that the test spoils: errors first, then warnings,
// then notes, each kind counted in the title, and long lines wrapped so that they read whole.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "check/findings.h"
#include "demo/demo_game.h"
#include "shell/game_check_window.h"
#include "tests/support/named_child.h"

using testing_support::named;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The kind of a report line: 0 error, 1 warning, 2 note, 3 anything else.
int kindOf(const QString& line) {
    const char* const words[] = {"error: ", "warning: ", "note: "};
    for (int kind = 0; kind < 3; ++kind) {
        if (line.startsWith(QLatin1String(words[kind]))) {
            return kind;
        }
    }
    return 3;
}

}  // namespace

class GameCheckWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void errorsThenWarningsThenNotes() {
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("game/"));
        QVERIFY(morvex::demo::write_demo_game(game.toStdString()).ok());
        const QString resdata = game + QStringLiteral("resdata.txt");
        const QByteArray lines = readAll(resdata);
        QVERIFY(lines.contains("MAPDEMO.DAT"));
        const QString folder = QFileInfo::exists(game + QStringLiteral("Resdata"))
                                   ? QStringLiteral("Resdata/")
                                   : QStringLiteral("resdata/");
        // A copy of the MAP library listed first overrides every number of the demo's own
        // (notes); a file that is no library, listed last, is an error found after them.
        QVERIFY(QFile::copy(game + folder + QStringLiteral("MAPDEMO.DAT"),
                            game + folder + QStringLiteral("FIRST.DAT")));
        QVERIFY(writeAll(game + folder + QStringLiteral("BAD.DAT"), QByteArray(64, 'x')));
        const QByteArray prefix = "Resdata\\";
        QVERIFY(writeAll(resdata, prefix + "FIRST.DAT\r\n" + lines + prefix + "BAD.DAT\r\n"));

        GameCheckWindow window;
        window.showReportOf(game);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList shown = window.reportText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(shown.size() >= 3, qPrintable(window.reportText()));
        int counts[4] = {0, 0, 0, 0};
        int last = 0;
        for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
            const int kind = kindOf(shown.at(i));
            QVERIFY2(kind < 3 && kind >= last, qPrintable(window.reportText()));
            last = kind;
            ++counts[kind];
        }
        QVERIFY2(counts[0] >= 1 && counts[2] >= 1, qPrintable(window.reportText()));
        const QString summary = QStringLiteral("%1 errors, %2 warnings, %3 notes")
                                    .arg(counts[0])
                                    .arg(counts[1])
                                    .arg(counts[2]);
        QCOMPARE(shown.last(), summary);
        QCOMPARE(window.windowTitle(), QStringLiteral("Check game folder: ") + summary);
        QVERIFY2(shown.first().contains(QStringLiteral("BAD.DAT")), qPrintable(shown.first()));

        // Long lines wrap at the window's edge: nothing to scroll to sideways.
        auto* report = named<QPlainTextEdit>(&window, "Memo1");
        QCOMPARE(report->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        window.resize(360, window.height());
        QTRY_COMPARE(report->horizontalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(GameCheckWindowTest)
#include "game_check_window_test.moc"
