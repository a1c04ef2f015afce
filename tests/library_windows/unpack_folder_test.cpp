// SPDX-License-Identifier: GPL-3.0-or-later
// "Unpack to folder..." of a library window: the save dialog names the folder's library.toml,
// the folder is written and the result told as Export tells its own.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

#include "fixtures/library_fixtures.h"
#include "fixtures/row_run_libraries.h"
#include "tests/library_windows/fixtures/window_scene.h"
#include "tests/support/scripted_prompts.h"

using morvex::LibraryKind;

namespace {

struct Scene : fixtures::WindowScene {
    // The ids leave a gap after 20002, so that file names made from ids can be told from names
    // made from positions.
    Scene()
        : WindowScene(LibraryKind::Ship, QStringLiteral("SHIP_A.DAT"), [](const std::string& file) {
              fixtures::writeShipLibrary(file, {20001, 20002, 20005}, 0x3264C8u);
          }) {}
    // Gives null when the window has no such action; the first test checks this before the pointer
    // is used.
    QAction* unpack() const { return w()->findChild<QAction*>(QStringLiteral("UnpackFolder")); }
};

}  // namespace

// Each test queues the answer of the save dialog, triggers the action and then looks at the
// recorded prompts and at the disk. The answer must be queued first, because trigger() runs the
// action at once.
class UnpackFolderTest : public QObject {
    Q_OBJECT
  private slots:
    void writesTheFolderAndTellsWhatItWrote() {
        Scene scene;
        QAction* unpack = scene.unpack();
        QVERIFY(unpack != nullptr);
        QCOMPARE(unpack->text(), QStringLiteral("Unpack to folder..."));
        QVERIFY(scene.w()->actions().contains(unpack));
        const QString folder = scene.workspace.filePath(QStringLiteral("ships"));
        // The dialog's answer is a file path, and the folder unpacked to is the one holding that
        // file. "ships" does not exist yet, so unpacking has to create it.
        scene.prompts.answerNextDialog(folder + QStringLiteral("/library.toml"));
        unpack->trigger();
        QCOMPARE(scene.prompts.dialogs.size(), 1);
        QCOMPARE(scene.prompts.dialogs[0].title, QStringLiteral("Unpack to folder"));
        QCOMPARE(scene.prompts.dialogs[0].fileName, QStringLiteral("library.toml"));
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Unpack"));
        QVERIFY2(
            scene.prompts.messages[0].text.startsWith(QStringLiteral("3 pictures unpacked to ")),
            qPrintable(scene.prompts.messages[0].text));
        // The third picture is ship_20005.png, not ship_20003.png: names follow the ids across the
        // gap.
        for (const char* name :
             {"library.toml", "ship_20001.png", "ship_20002.png", "ship_20005.png"}) {
            QVERIFY2(QFile::exists(folder + QLatin1Char('/') + QLatin1String(name)), name);
        }
    }

    void cancelledWritesNothing() {
        Scene scene;
        // A null QString as the answer stands for a cancelled dialog. Cancelling is neither
        // success nor error, so no message may follow.
        scene.prompts.answerNextDialog(QString());
        scene.unpack()->trigger();
        QVERIFY(scene.prompts.messages.isEmpty());
        QVERIFY(!QDir(scene.workspace.filePath(QStringLiteral("ships"))).exists());
    }

    void aRefusalIsShownAsAnError() {
        Scene scene;
        const QString folder = scene.workspace.filePath(QStringLiteral("other"));
        QDir().mkpath(folder);
        // An empty notes.txt is enough to make this a folder with foreign content and no
        // library.toml, which unpacking refuses.
        QFile notes(folder + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        scene.prompts.answerNextDialog(folder + QStringLiteral("/library.toml"));
        scene.unpack()->trigger();
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
        // The error has to mention library.toml; the rest of its wording is left open.
        QVERIFY(scene.prompts.messages[0].text.contains(QStringLiteral("library.toml")));
    }
};

QTEST_MAIN(UnpackFolderTest)
#include "unpack_folder_test.moc"
