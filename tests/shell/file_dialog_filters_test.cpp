// The real (non-native) file dialogs of New project and Open project: each kind's own filter
// is the selected one, and no filter shows a pattern twice.
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>

#include "platform/qt/user_prompts.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named_child.h"

using testing_support::named;

using shell_testing::answerChooser;
using shell_testing::ShellFixture;

namespace {

const QStringList kHeldFilters{"All DAT (*.dat)", "HULLs (hull*.dat)", "MAPs (map*.dat)",
                               "SHIPs (ship*.dat)",
                               "BATTLE/MISSION (battl/mis*.dat) (MIS*.dat BATTL*.dat)"};

// What the file dialog showed when it came up; it is then cancelled.
struct SeenDialog {
    bool seen = false;
    QString title;
    QString selectedFilter;
    QStringList filters;
    bool usesNativeDialog = true;
};

void watchForFileDialog(SeenDialog* seen) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        // A native dialog has no widgets of its own.
        *seen = {true, dialog->windowTitle(), dialog->selectedNameFilter(), dialog->nameFilters(),
                 dialog->findChild<QWidget*>() == nullptr};
        dialog->reject();
        poll->deleteLater();
    });
    poll->start();
}

}  // namespace

class FileDialogFiltersTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Morvex 0.72b")); }

    void theKindsFilterIsSelected_data() {
        QTest::addColumn<bool>("newProject");
        QTest::addColumn<int>("item");
        for (const bool newProject : {false, true}) {
            for (int item = 1; item <= 4; ++item) {
                QTest::addRow("%s, item %d", newProject ? "New" : "Open", item)
                    << newProject << item;
            }
        }
    }
    void theKindsFilterIsSelected() {
        QFETCH(bool, newProject);
        QFETCH(int, item);
        ShellFixture f;
        f.start();
        platform::setPrompts(nullptr);  // the real dialogs
        answerChooser(f.windows.chooser, item);
        SeenDialog seen;
        watchForFileDialog(&seen);
        QTest::mouseClick(newProject ? named<QToolButton>(f.master(), "SpeedButton1")
                                     : named<QToolButton>(f.master(), "SpeedButton2"),
                          Qt::LeftButton);
        QVERIFY(seen.seen);
        QVERIFY(!seen.usesNativeDialog);
        QCOMPARE(seen.title,
                 newProject ? QStringLiteral("New DAT file") : QStringLiteral("Open DAT file"));
        QCOMPARE(seen.filters, kHeldFilters);
        QCOMPARE(seen.selectedFilter, kHeldFilters.at(item));
        QCOMPARE(f.master()->mdiArea()->subWindowList().size(), 0);
    }

    void eachPatternShowsOnce_data() {
        QTest::addColumn<QString>("windowsFilter");
        QTest::addColumn<QStringList>("qtFilters");
        QTest::newRow("bitmaps") << "Bitmaps (*.bmp)|*.bmp" << QStringList{"Bitmaps (*.bmp)"};
        QTest::newRow("case differs")
            << "HULLs  (hull*.dat)|HULL*.dat" << QStringList{"HULLs  (hull*.dat)"};
        QTest::newRow("no patterns in the description")
            << "All DAT|*.dat|Texts|*.txt;*.TXT"
            << QStringList{"All DAT (*.dat)", "Texts (*.txt *.TXT)"};
        QTest::newRow("other patterns in the description")
            << "BATTLE/MISSION (battl/mis*.dat)|MIS*.dat;BATTL*.dat"
            << QStringList{"BATTLE/MISSION (battl/mis*.dat) (MIS*.dat BATTL*.dat)"};
    }
    void eachPatternShowsOnce() {
        QFETCH(QString, windowsFilter);
        QFETCH(QStringList, qtFilters);
        QCOMPARE(platform::qtFilters(windowsFilter), qtFilters);
    }
};

QTEST_MAIN(FileDialogFiltersTest)
#include "file_dialog_filters_test.moc"
