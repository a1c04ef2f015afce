// SPDX-License-Identifier: GPL-3.0-or-later
// The resdata.txt editor's Save, clicked through its real button, against every fault: the
// file keeps its old bytes or holds the complete new text, a failure beeps and shows the
// "Error" message naming the file, and Save stays available to try again.
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "file_faults.h"
#include "game_tools/resdata_editor.h"
#include "scratch.h"
#include "tests/support/named_child.h"
#include "tests/support/scripted_prompts.h"

using testing_support::named;

namespace {

using reliability::Bytes;

// One line of 18 bytes, its CR LF included.
const Bytes kOldResdata = {'R', 'e', 's', 'd', 'a', 't', 'a', '\\', 'H',
                           'U', 'L', 'L', '.', 'D', 'A', 'T', '\r', '\n'};
const QString kNewLine = QStringLiteral("Resdata\\MAP_NEW.DAT");

// None is the undisturbed run that yields the reference text. MissingFolder has no branch in
// saveWith: the caller brings it about by passing a folder that was never created.
enum class Fault { None, ReadOnlyFile, MissingFolder, FullDisk, CutShort, ReadOnlyFolder };

struct SaveResult {
    std::optional<Bytes> file;  // nothing when there is no file
    int beeps = 0;
    QList<testing_support::ShownMessage> messages;
    bool saveStillEnabled = false;
};

// Opens the editor on `folder`, adds a line, and clicks Save with the fault in its way.
SaveResult saveWith(const QString& folder, Fault fault, std::uint64_t limit) {
    // Stands before the editor, so that it is already in place for whatever the editor's creation
    // reports.
    testing_support::ScriptedPrompts prompts;
    // The name is joined on without a separator, so folder must end in a slash.
    const std::string path = (folder + QStringLiteral("resdata.txt")).toStdString();
    ResdataEditor editor(folder);
    editor.insertLine(editor.lineCount(), kNewLine);
    SaveResult result;
    // Only what Save does counts: creation may already have beeped about a missing file.
    prompts.beeps = 0;
    prompts.messages.clear();
    {
        // At most one of these is filled. Leaving the block destroys it, so the click and the
        // reading back both happen while the fault is in force.
        std::optional<reliability::ReadOnlyFile> readOnly;
        std::optional<reliability::FileSizeLimit> sizeLimit;
        std::optional<reliability::ReadOnlyFolder> readOnlyFolder;
        if (fault == Fault::ReadOnlyFile) {
            readOnly.emplace(path);
        } else if (fault == Fault::ReadOnlyFolder) {
            readOnlyFolder.emplace(folder.toStdString());
            // The default result has no file, which the test takes as the sign to skip this row.
            if (!readOnlyFolder->holds()) {
                return {};
            }
        } else if (fault == Fault::FullDisk || fault == Fault::CutShort) {
            sizeLimit.emplace(limit);
        }
        QTest::mouseClick(named<QToolButton>(editor, "SpeedButton2"), Qt::LeftButton);
        // With no file, result.file stays unset, which is distinct from a file that is there but
        // empty.
        if (!std::filesystem::is_directory(path) && std::filesystem::exists(path)) {
            result.file = reliability::read_bytes(path);
        }
    }
    result.beeps = prompts.beeps;
    result.messages = prompts.messages;
    result.saveStillEnabled = named<QToolButton>(editor, "SpeedButton2")->isEnabled();
    return result;
}

}  // namespace

class ResdataSaveFaultsTest : public QObject {
    Q_OBJECT

  private slots:
    // The column is an int and the test casts it back, so Fault needs no metatype declaration.
    void saveKeepsTheFileWholeAndTellsTheUser_data() {
        QTest::addColumn<int>("faultNumber");
        QTest::newRow("read-only file") << int(Fault::ReadOnlyFile);
        QTest::newRow("missing folder") << int(Fault::MissingFolder);
        QTest::newRow("full disk") << int(Fault::FullDisk);
        QTest::newRow("write cut short") << int(Fault::CutShort);
        QTest::newRow("read-only folder") << int(Fault::ReadOnlyFolder);
    }

    void saveKeepsTheFileWholeAndTellsTheUser() {
        QFETCH(int, faultNumber);
        const Fault fault = Fault(faultNumber);
        // A first Save without a fault, in a folder of its own, shows what the complete new text
        // is.
        reliability::Scratch reference;
        reliability::write_bytes(reference.file("resdata.txt"), kOldResdata);
        const SaveResult clean =
            saveWith(QString::fromStdString(reference.path().string()) + '/', Fault::None, 0);
        QVERIFY(clean.file.has_value());
        const Bytes newResdata = *clean.file;
        // If both texts were equal, the checks below could not tell a finished Save from a refused
        // one.
        QVERIFY(newResdata != kOldResdata);
        QCOMPARE(clean.beeps, 0);

        reliability::Scratch scratch;
        QString folder = QString::fromStdString(scratch.path().string()) + '/';
        if (fault == Fault::MissingFolder) {
            folder += QStringLiteral("missing/");
        } else {
            reliability::write_bytes(scratch.file("resdata.txt"), kOldResdata);
        }
        // Cut short allows one byte less than the new text needs: for 39 bytes the limit would be
        // 38. A full disk gets 0.
        const SaveResult saved =
            saveWith(folder, fault, fault == Fault::CutShort ? newResdata.size() - 1 : 0);
        if (fault == Fault::MissingFolder) {
            QVERIFY(!saved.file.has_value());
        } else if (saved.file) {
            QVERIFY2(*saved.file == kOldResdata || *saved.file == newResdata,
                     "resdata.txt is neither its old nor its new text");
        }
        // A fault need not make Save fail, so the outcome is taken from the bytes on disk, and the
        // beeps, messages and button must then agree with it.
        const bool savedNew = saved.file && *saved.file == newResdata;
        if (fault == Fault::ReadOnlyFolder) {
            if (!saved.file) {
                QSKIP("nothing stops new files in the folder here");
            }
            // A folder that takes no new file: resdata.txt is written in place.
            QVERIFY(savedNew);
        }
        if (savedNew) {
            QCOMPARE(saved.beeps, 0);
            QVERIFY(!saved.saveStillEnabled);
        } else {
            QCOMPARE(saved.beeps, 1);
            // A failed QCOMPARE returns from the test, so messages[0] is read only when it exists.
            QCOMPARE(saved.messages.size(), 1);
            QCOMPARE(saved.messages[0].caption, QStringLiteral("Error"));
            QVERIFY2(saved.messages[0].text.contains(QStringLiteral("resdata.txt")),
                     qPrintable(saved.messages[0].text));
            QVERIFY(saved.saveStillEnabled);
        }
        // Reached only by rows that passed every check. The temporary strings behind qPrintable
        // last until the whole call ends.
        qInfo("| resdata.txt Save | %s | %s | %s |", QTest::currentDataTag(),
              !saved.file ? "no file made"
              : savedNew  ? "complete new version"
                          : "old bytes",
              saved.messages.isEmpty()
                  ? "success"
                  : qPrintable(QStringLiteral("beep, \"%1\": %2")
                                   .arg(saved.messages[0].caption, saved.messages[0].text)));
    }
};

// Q_OBJECT stands in a .cpp here, so the generated .moc has to be included after the class.
QTEST_MAIN(ResdataSaveFaultsTest)
#include "resdata_save_faults_test.moc"
