// SPDX-License-Identifier: GPL-3.0-or-later
// The import flow of the library windows on its own, over files the tests write: the dialog
// that opens at the file it returned first, the files sorted into pictures taken, files that
// are no picture (the status bar) and pictures of another size ("Format error"), and the
// confirmation of several with each picture's number.
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "library/kinds/library_kinds.h"
#include "library_windows/import_flow.h"
#include "platform/qt/work_progress.h"
#include "tests/library_windows/fixtures/library_fixtures.h"
#include "tests/support/scripted_prompts.h"

using morvex::LibraryKind;

Q_DECLARE_METATYPE(morvex::LibraryKind)

namespace {

// A flow of the kind over a window, with what it told the status bar.
struct FlowScene {
    explicit FlowScene(LibraryKind kind)
        : flow(kind, &window, [this](const QString& reason) { reasons << reason; }) {}

    // A bitmap file of the size (8 bits), or a text file when size is empty.
    QString write(const QString& name, QSize size = {}) {
        const QString path = workspace.filePath(name);
        if (size.isEmpty()) {
            fixtures::writeTextFile(path.toStdString(), "no picture here");
        } else {
            fixtures::write8BitBmp(path.toStdString(), size.width(), size.height());
        }
        return path;
    }

    testing_support::ScriptedPrompts prompts;
    fixtures::Workspace workspace;
    QWidget window;
    QStringList reasons;
    ImportFlow flow;
};

}  // namespace

class ImportFlowTest : public QObject {
    Q_OBJECT

  private slots:
    // Of several files the dialog returned, the first is where it opens next time; a cancelled
    // dialog chooses nothing and forgets nothing.
    void dialogOpensAtTheFirstFileItReturned() {
        FlowScene scene(LibraryKind::Hull);
        const QString b = scene.write("b.bmp", {32, 32});
        const QString a = scene.write("a.bmp", {32, 32});
        scene.prompts.answerNextDialogFiles({b, a});
        QCOMPARE(scene.flow.choose(), (QStringList{b, a}));
        QCOMPARE(scene.flow.lastFile(), b);
        scene.prompts.answerNextDialogFiles({});
        QVERIFY(scene.flow.choose().isEmpty());
        QCOMPARE(scene.flow.lastFile(), b);
        scene.prompts.answerNextDialogFiles({a});
        QCOMPARE(scene.flow.choose(), QStringList{a});

        QCOMPARE(scene.prompts.dialogs.size(), 3);
        QCOMPARE(scene.prompts.dialogs[0].title, QStringLiteral("Open BMP"));
        QCOMPARE(scene.prompts.dialogs[0].initialFolder, QString());
        QCOMPARE(scene.prompts.dialogs[0].fileName, QString());
        for (int i : {1, 2}) {
            QCOMPARE(scene.prompts.dialogs[i].initialFolder, scene.workspace.filePath(""));
            QCOMPARE(scene.prompts.dialogs[i].fileName, QStringLiteral("b.bmp"));
        }
        QVERIFY(scene.reasons.isEmpty());
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // One file: taken, or told why not where its kind of failure is told.
    void oneFile_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<QSize>("size");  // empty: a text file
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("reason");         // in the status bar
        QTest::addColumn<QString>("formatMessage");  // under "Format error"
        QTest::newRow("hull picture") << LibraryKind::Hull << QSize(32, 32) << true << ""
                                      << "";
        QTest::newRow("small mission picture")
            << LibraryKind::Mission << QSize(100, 75) << true << ""
            << "";
        QTest::newRow("no picture") << LibraryKind::Hull << QSize() << false
                                    << "file.bmp is neither a PNG nor a BMP picture"
                                    << "";
        QTest::newRow("another size") << LibraryKind::Map << QSize(32, 32) << false << ""
                                      << "file.bmp is 32 x 32; a MAP picture is 16 x 16";
    }
    void oneFile() {
        QFETCH(LibraryKind, kind);
        QFETCH(QSize, size);
        QFETCH(bool, taken);
        QFETCH(QString, reason);
        QFETCH(QString, formatMessage);
        FlowScene scene(kind);
        const std::optional<morvex::ImportedBitmap> file =
            scene.flow.readOne(scene.write("file.bmp", size));
        QCOMPARE(file.has_value(), taken);
        if (taken) {
            QVERIFY(file->picture);
            QCOMPARE(file->picture->width, size.width());
            QCOMPARE(file->picture->height, size.height());
        }
        QCOMPARE(scene.reasons, reason.isEmpty() ? QStringList{} : QStringList{reason});
        if (formatMessage.isEmpty()) {
            QVERIFY(scene.prompts.messages.isEmpty());
        } else {
            QCOMPARE(scene.prompts.messages.size(), 1);
            QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Format error"));
            QCOMPARE(scene.prompts.messages[0].text, formatMessage);
            QCOMPARE(scene.prompts.beeps, 1);
        }
    }

    // Several files: the pictures taken keep the order chosen; the files that are no picture
    // are named in one status reason and the refused ones in one message, each in order.
    void severalFilesAreSorted() {
        FlowScene scene(LibraryKind::Hull);
        const QStringList paths{
            scene.write("a.bmp", {32, 32}), scene.write("b.bmp", {16, 16}), scene.write("c.txt"),
            scene.write("d.bmp", {32, 32}), scene.write("e.bmp", {40, 40}), scene.write("f.txt"),
        };
        std::optional<ImportFlow::Chosen> chosen = scene.flow.readSeveral(paths);
        QVERIFY(chosen);
        QCOMPARE(chosen->names, (QStringList{"a.bmp", "d.bmp"}));
        QCOMPARE(chosen->pictures.size(), std::size_t(2));
        for (const morvex::PictureToAdd& picture : chosen->pictures) {
            QCOMPARE(picture.picture.width, 32);
            QCOMPARE(picture.number, 0);
        }
        QCOMPARE(scene.reasons, QStringList{"c.txt is neither a PNG nor a BMP picture; "
                                            "f.txt is neither a PNG nor a BMP picture"});
        QCOMPARE(scene.prompts.messages.size(), 1);
        QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Format error"));
        QCOMPARE(scene.prompts.messages[0].text,
                 QStringLiteral("b.bmp is 16 x 16; a HULL picture is 32 x 32\n"
                                "e.bmp is 40 x 40; a HULL picture is 32 x 32"));
    }

    // Cancel in the progress of reading chooses nothing, and the status bar says so.
    void cancelledReadingChoosesNothing() {
        FlowScene scene(LibraryKind::Hull);
        QStringList paths;
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
            paths << scene.write(QString::fromLatin1(name), {32, 32});
        }
        const int showAfter = std::exchange(WorkProgress::showAfterMs, 0);
        QWidget* window = &scene.window;
        QTimer::singleShot(0, window, [window] {
            if (auto* dialog = window->findChild<QProgressDialog*>("WorkProgress")) {
                dialog->cancel();
            }
        });
        const std::optional<ImportFlow::Chosen> chosen = scene.flow.readSeveral(paths);
        WorkProgress::showAfterMs = showAfter;
        QVERIFY(!chosen);
        QCOMPARE(scene.reasons, QStringList{"Import cancelled: no picture was added"});
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // The confirmation lists each picture with its number; a picture without one is named
    // instead, and nothing is asked.
    void confirmation_data() {
        QTest::addColumn<QList<int>>("numbers");  // -1: none
        QTest::addColumn<int>("answer");          // platform::Answer
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("error");  // under "Error"; empty: the question is asked
        QTest::newRow("yes") << QList<int>{4700, 4900} << int(platform::Answer::Yes) << true << "";
        QTest::newRow("no") << QList<int>{4700, 4900} << int(platform::Answer::No) << false << "";
        QTest::newRow("one without a number") << QList<int>{65500, -1} << int(platform::Answer::Yes)
                                              << false << "No free number for:\nb.bmp";
        QTest::newRow("none with a number") << QList<int>{-1, -1} << int(platform::Answer::Yes)
                                            << false << "No free number for:\na.bmp\nb.bmp";
    }
    void confirmation() {
        QFETCH(QList<int>, numbers);
        QFETCH(int, answer);
        QFETCH(bool, confirmed);
        QFETCH(QString, error);
        FlowScene scene(LibraryKind::Hull);
        std::optional<ImportFlow::Chosen> chosen = scene.flow.readSeveral(
            {scene.write("a.bmp", {32, 32}), scene.write("b.bmp", {32, 32})});
        QVERIFY(chosen);
        std::vector<std::optional<int>> suggested;
        for (int number : numbers) {
            suggested.push_back(number < 0 ? std::nullopt : std::optional<int>(number));
        }
        scene.prompts.answerNextQuestion(platform::Answer(answer));
        QCOMPARE(scene.flow.confirm(*chosen, suggested, QStringLiteral("LIB_A.DAT")), confirmed);
        if (error.isEmpty()) {
            QCOMPARE(scene.prompts.questions.size(), 1);
            QCOMPARE(scene.prompts.questions[0].caption, QStringLiteral("Import"));
            QCOMPARE(scene.prompts.questions[0].text,
                     QStringLiteral("Add 2 pictures to LIB_A.DAT?\n\na.bmp -> %1\nb.bmp -> %2")
                         .arg(numbers[0])
                         .arg(numbers[1]));
            QVERIFY(scene.prompts.messages.isEmpty());
            QCOMPARE(chosen->pictures[0].number, numbers[0]);
            QCOMPARE(chosen->pictures[1].number, numbers[1]);
        } else {
            QVERIFY(scene.prompts.questions.isEmpty());
            QCOMPARE(scene.prompts.messages.size(), 1);
            QCOMPARE(scene.prompts.messages[0].caption, QStringLiteral("Error"));
            QCOMPARE(scene.prompts.messages[0].text, error);
        }
    }
};

QTEST_MAIN(ImportFlowTest)
#include "import_flow_test.moc"
