// SPDX-License-Identifier: GPL-3.0-or-later
// Single instance with real processes: a first probe holds the identity, a second one finds
// it, asks it to come forward and ends with exit code 0.
#include <QCoreApplication>
#include <QLocalServer>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include "platform/qt/single_instance.h"

namespace {

// A title of its own for each run, so the test never meets a real Morvex or another test.
QString testTitle(const char* name) {
    // The process id separates runs that overlap, and `name` separates the tests within one run.
    return QStringLiteral("Morvex test %1 %2").arg(QCoreApplication::applicationPid()).arg(name);
}

}  // namespace

// Runs the probe program as separate processes and talks to it through its standard input, output
// and exit code. The helpers start, query and stop probes; the last slots check the server name
// and bringToFront inside this process.
class SingleInstanceTest : public QObject {
    Q_OBJECT

  private:
    // Starts a probe that holds `title`; waits for it to say it is listening.
    bool startFirst(QProcess& first, const QString& title) {
        // SINGLE_INSTANCE_PROBE is a macro that must expand to a string literal, because
        // QStringLiteral is applied to it.
        first.start(QStringLiteral(SINGLE_INSTANCE_PROBE), {QStringLiteral("first"), title});
        if (!first.waitForStarted(5000)) {
            return false;
        }
        // waitForReadyRead can return with only part of a line, so the loop waits until a whole
        // one is there. The limit of 5000 ms applies to each wait, not to the loop as a whole.
        while (!first.canReadLine()) {
            if (!first.waitForReadyRead(5000)) {
                return false;
            }
        }
        // A probe that finds the title already held prints "taken" instead, which gives false
        // here.
        return first.readLine().trimmed() == "listening";
    }

    // Returns the probe's own exit code, 0 when it found a running instance and 3 when it did not.
    // A timeout or a crash gives -1, which the probe never returns, so it can't pass for either
    // answer.
    int runSecond(const QString& title) {
        QProcess second;
        second.start(QStringLiteral(SINGLE_INSTANCE_PROBE), {QStringLiteral("second"), title});
        if (!second.waitForFinished(10000)) {
            second.kill();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // Closing the write channel ends the probe's standard input; its read then returns 0 and it
    // quits by itself. Killing is only the fallback when that takes more than 5 seconds.
    void stop(QProcess& first) {
        first.closeWriteChannel();
        if (!first.waitForFinished(5000)) {
            first.kill();
            first.waitForFinished(5000);
        }
    }

  private slots:
    void secondStartAsksTheFirstToComeForwardAndEnds() {
        const QString title = testTitle("forward");
        QProcess first;
        QVERIFY(startFirst(first, title));
        QCOMPARE(runSecond(title), 0);
        // The second probe may end before the first one has printed its line, so the test keeps
        // checking for a while instead of reading at once.
        QTRY_VERIFY(first.canReadLine());
        QCOMPARE(first.readLine().trimmed(), QByteArray("raise requested"));
        QCOMPARE(runSecond(title), 0);  // and again, for a later start
        QTRY_VERIFY(first.canReadLine());
        QCOMPARE(first.readLine().trimmed(), QByteArray("raise requested"));
        stop(first);
        // Zero shows that the probe left its event loop normally and did not have to be killed.
        QCOMPARE(first.exitCode(), 0);
    }

    void withoutARunningInstanceNothingIsFound() { QCOMPARE(runSecond(testTitle("alone")), 3); }

    // The refused listener lives in the test process and the holder in another one, so the title
    // has to be held across processes.
    void aSecondListenerIsRefusedWhileTheFirstRuns() {
        const QString title = testTitle("twice");
        QProcess first;
        QVERIFY(startFirst(first, title));
        platform::SingleInstance here(title);
        QVERIFY(!here.listen([] {}));
        stop(first);
    }

    // Two things must hold after a crash: a second start does not take the leftover for a running
    // instance, and a new first start can listen under the same title.
    void aSocketLeftByACrashedInstanceIsTakenOver() {
        const QString title = testTitle("crash");
        QProcess crashed;
        QVERIFY(startFirst(crashed, title));
        crashed.kill();  // no chance to remove its socket
        QVERIFY(crashed.waitForFinished(5000));
        // The probe exits with 3 here, since nobody answers any more although the title was in use
        // a moment ago.
        QCOMPARE(runSecond(title), 3);

        QProcess first;
        QVERIFY(startFirst(first, title));
        QCOMPARE(runSecond(title), 0);
        QTRY_VERIFY(first.canReadLine());
        QCOMPARE(first.readLine().trimmed(), QByteArray("raise requested"));
        stop(first);
    }

    // The default title appears at the front of the name, followed by a dash and a further part. A
    // different title must give a different name, or unrelated instances would find each other.
    void theIdentityIsTheTitleAndTheUser() {
        const platform::SingleInstance instance;
        QVERIFY(instance.serverName().startsWith(QStringLiteral("Morvex 0.72b-")));
        QVERIFY(instance.serverName() !=
                platform::SingleInstance(QStringLiteral("x")).serverName());
    }

    void bringToFrontRestoresAMinimisedWindow() {
        QWidget window;
        // The state is set before show(), so the window starts out minimised.
        window.setWindowState(Qt::WindowMinimized);
        window.show();
        platform::SingleInstance::bringToFront(&window);
        QVERIFY(window.isVisible());
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    }

    // Window states are flags that can be combined. Only the minimised flag may be cleared;
    // setting the state to plain normal would lose the maximised one.
    void bringToFrontKeepsAMaximisedWindowMaximised() {
        QWidget window;
        window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        window.show();
        platform::SingleInstance::bringToFront(&window);
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    }

    void bringToFrontShowsAHiddenWindow() {
        QWidget window;
        platform::SingleInstance::bringToFront(&window);
        QVERIFY(window.isVisible());
        // A null window must be accepted; there is nothing to compare, the call just has to
        // return.
        platform::SingleInstance::bringToFront(nullptr);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
