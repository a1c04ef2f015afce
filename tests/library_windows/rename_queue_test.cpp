// SPDX-License-Identifier: GPL-3.0-or-later
// The rename queue of the library windows on its own, with a writer that records what it is
// given: renames scheduled before the tick of the real 150 ms timer are written together on
// that one tick, oldest first; writeNow writes at once and leaves no tick; a failed write ends
// the run; a rename that the file no longer takes is told once.
#include <QElapsedTimer>
#include <QList>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "library_windows/rename_queue.h"

namespace {

using morvex::RenumberResult;
using morvex::RenumberState;

QString text(const PendingRename& rename) {
    return QStringLiteral("%1:%2>%3").arg(rename.position).arg(rename.oldId).arg(rename.newId);
}

QStringList texts(const QList<PendingRename>& renames) {
    QStringList all;
    for (const PendingRename& rename : renames) {
        all << text(rename);
    }
    return all;
}

// A writer that records each rename and answers from a script keyed by the new number:
// a state, or a failure when the number is in failAt.
struct RecordingWriter {
    QList<PendingRename> written;
    QList<int> unmatched;  // new numbers the file no longer takes
    QList<int> failAt;     // new numbers whose write fails

    RenameQueue::Writer writer() {
        return [this](const PendingRename& rename) -> morvex::Result<RenumberResult> {
            written << rename;
            if (failAt.contains(rename.newId)) {
                return morvex::Result<RenumberResult>::failure("LIB.DAT cannot be written");
            }
            RenumberResult result;
            result.state = unmatched.contains(rename.newId) ? RenumberState::NothingMatched
                                                            : RenumberState::Changed;
            return result;
        };
    }
};

// What each tick of the queue said.
struct Ticks {
    explicit Ticks(RenameQueue& queue) {
        QObject::connect(&queue, &RenameQueue::written, [this](const morvex::Status& outcome) {
            errors << QString::fromStdString(outcome.error());
            failed << !outcome.ok();
        });
    }
    qsizetype size() const { return errors.size(); }
    QStringList errors;
    QList<bool> failed;
};

}  // namespace

class RenameQueueTest : public QObject {
    Q_OBJECT

  private slots:
    void timerIsTheWindowsTimer() {
        RecordingWriter writer;
        RenameQueue queue(writer.writer());
        auto* timer = queue.findChild<QTimer*>(QStringLiteral("Timer"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 150);
        QVERIFY(timer->isSingleShot());
        QVERIFY(!timer->isActive());
        QVERIFY(!queue.isWaiting());
    }

    // Renames scheduled before the tick are written on it, all of them and in order, and the
    // tick says so once; a rename after it waits for a tick of its own.
    void renamesBeforeTheTickAreWrittenTogether() {
        RecordingWriter writer;
        RenameQueue queue(writer.writer());
        Ticks ticks(queue);
        QElapsedTimer clock;
        clock.start();
        queue.schedule({1, 4600, 4700});
        queue.schedule({3, 4800, 5200});
        queue.schedule({1, 4700, 4900});
        QVERIFY(queue.isWaiting());
        QVERIFY(writer.written.isEmpty());
        QCOMPARE(texts(queue.pending()),
                 (QStringList{"1:4600>4700", "3:4800>5200", "1:4700>4900"}));

        QTRY_COMPARE(ticks.size(), 1);
        QVERIFY2(clock.elapsed() >= 140, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(texts(writer.written), (QStringList{"1:4600>4700", "3:4800>5200", "1:4700>4900"}));
        QCOMPARE(ticks.failed, QList<bool>{false});
        QVERIFY(queue.pending().isEmpty());
        QVERIFY(!queue.isWaiting());

        queue.schedule({2, 20001, 20005});
        QTRY_COMPARE(ticks.size(), 2);
        QCOMPARE(writer.written.size(), 4);
        QCOMPARE(text(writer.written.last()), QStringLiteral("2:20001>20005"));
    }

    // A second rename does not put the tick off: it stays 150 ms after the first.
    void aLaterRenameKeepsTheFirstTick() {
        RecordingWriter writer;
        RenameQueue queue(writer.writer());
        auto* timer = queue.findChild<QTimer*>(QStringLiteral("Timer"));
        queue.schedule({1, 4600, 4700});
        const int first = timer->remainingTime();
        QThread::msleep(40);  // no events meanwhile: the timer cannot tick
        queue.schedule({2, 4800, 4900});
        QVERIFY2(timer->remainingTime() <= first - 30,
                 qPrintable(QStringLiteral("%1 then %2").arg(first).arg(timer->remainingTime())));
        QTRY_COMPARE(writer.written.size(), 2);
    }

    // Refresh writes what is pending at once: no tick follows.
    void writeNowWritesAtOnceAndStopsTheTimer() {
        RecordingWriter writer;
        RenameQueue queue(writer.writer());
        Ticks ticks(queue);
        queue.schedule({1, 4600, 4700});
        queue.schedule({2, 4800, 4900});
        QVERIFY(queue.writeNow().ok());
        QCOMPARE(texts(writer.written), (QStringList{"1:4600>4700", "2:4800>4900"}));
        QVERIFY(!queue.isWaiting());
        QVERIFY(queue.pending().isEmpty());
        QTest::qWait(2 * RenameQueue::kDelayMs);
        QCOMPARE(ticks.size(), 0);
        QCOMPARE(writer.written.size(), 2);
        QVERIFY(queue.writeNow().ok());  // nothing pending: nothing written
        QCOMPARE(writer.written.size(), 2);
    }

    // The first write that fails ends the run with its message; the renames after it are
    // dropped, not kept for a later tick.
    void aFailedWriteEndsTheRun() {
        RecordingWriter writer;
        writer.failAt = {4900};
        RenameQueue queue(writer.writer());
        Ticks ticks(queue);
        queue.schedule({1, 4600, 4700});
        queue.schedule({2, 4800, 4900});
        queue.schedule({3, 5000, 5100});
        QTRY_COMPARE(ticks.size(), 1);
        QCOMPARE(ticks.failed, QList<bool>{true});
        QCOMPARE(ticks.errors, QStringList{"LIB.DAT cannot be written"});
        QCOMPARE(texts(writer.written), (QStringList{"1:4600>4700", "2:4800>4900"}));
        QVERIFY(queue.pending().isEmpty());
        QVERIFY(!queue.isWaiting());
    }

    // A rename that the changed file does not take is told once, the last of them.
    void aRenameTheFileNoLongerTakesIsToldOnce() {
        RecordingWriter writer;
        writer.unmatched = {4700, 5100};
        RenameQueue queue(writer.writer());
        queue.schedule({1, 4600, 4700});
        queue.schedule({2, 4800, 4900});
        queue.schedule({3, 5000, 5100});
        QVERIFY(queue.writeNow().ok());
        QCOMPARE(writer.written.size(), 3);
        const std::optional<PendingRename> dropped = queue.takeDropped();
        QVERIFY(dropped);
        QCOMPARE(text(*dropped), QStringLiteral("3:5000>5100"));
        QVERIFY(!queue.takeDropped());
    }

    // A number that a pending rename gives one entry is held for every other entry.
    void positionGiving_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("except");
        QTest::addColumn<int>("holder");  // 0: none
        QTest::newRow("given to entry 2") << 4900 << 1 << 2;
        QTest::newRow("asked for entry 2 itself") << 4900 << 2 << 0;
        QTest::newRow("the later of two renames of entry 1") << 5000 << 3 << 1;
        QTest::newRow("a number given up by entry 1") << 4600 << 3 << 0;
        QTest::newRow("no rename gives it") << 5500 << 0 << 0;
    }
    void positionGiving() {
        QFETCH(int, number);
        QFETCH(int, except);
        QFETCH(int, holder);
        RecordingWriter writer;
        RenameQueue queue(writer.writer());
        queue.schedule({1, 4600, 4700});
        queue.schedule({2, 4800, 4900});
        queue.schedule({1, 4700, 5000});
        const std::optional<int> found = queue.positionGiving(number, except);
        QCOMPARE(found.value_or(0), holder);
    }
};

QTEST_MAIN(RenameQueueTest)
#include "rename_queue_test.moc"
