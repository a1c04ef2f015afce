// SPDX-License-Identifier: GPL-3.0-or-later
// The real (non-native) file dialogs of New project and Open project: each kind's own filter
// is the selected one, no filter shows a pattern twice, and the dialog opens wide enough to
// show every column of its detail view whole. The real message boxes show their title whole.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMessageBox>
#include <QTreeView>
#include <algorithm>
#include <memory>

#include "platform/qt/user_prompts.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named_child.h"

using testing_support::named;

using shell_testing::answerChooser;
using shell_testing::ShellFixture;

namespace {

const QStringList kHeldFilters{"All DAT (*.dat)", "HULLs (hull*.dat)", "MAPs (map*.dat)",
                               "SHIPs (ship*.dat)", "BATTLE/MISSION (MIS*.dat BATTL*.dat)"};

// What the file dialog showed when it came up; it is then cancelled.
struct SeenDialog {
    bool seen = false;
    QString title;
    QString selectedFilter;
    QStringList filters;
    bool usesNativeDialog = true;
    // The detail view's columns: those cut shorter than their header, and whether all of them
    // fit in the view's width.
    QStringList elidedColumns;
    bool columnsInView = false;
    int width = 0;
};

void noteColumns(QFileDialog* dialog, SeenDialog* seen) {
    seen->width = dialog->width();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) {
        return;
    }
    const QHeaderView* header = view->header();
    int total = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) {
            continue;
        }
        total += header->sectionSize(i);
        const int shown = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(i);
        if (header->sectionSize(i) < std::max(header->sectionSizeHint(i), shown)) {
            seen->elidedColumns << QStringLiteral("%1 (%2 < %3, view %4)")
                                       .arg(view->model()->headerData(i, Qt::Horizontal).toString())
                                       .arg(header->sectionSize(i))
                                       .arg(header->sectionSizeHint(i))
                                       .arg(view->viewport()->width());
        }
    }
    seen->columnsInView = total <= view->viewport()->width();
}

// With filesShown, the dialog is looked at once its folder's files are listed (and a moment
// later, when the dialog has taken their widths).
void watchForFileDialog(SeenDialog* seen, bool filesShown = false) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto listed = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen, filesShown, listed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        if (filesShown) {
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            if (view && view->model()->rowCount(view->rootIndex()) == 0) {
                return;
            }
            if (++*listed < 10) {
                return;
            }
        }
        // A native dialog has no widgets of its own.
        *seen = {true, dialog->windowTitle(), dialog->selectedNameFilter(), dialog->nameFilters(),
                 dialog->findChild<QWidget*>() == nullptr};
        noteColumns(dialog, seen);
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

    // In the detail view, Size, Type and Date Modified show whole beside the names, and the
    // dialog opens at that width, in every dialog of Morvex (they are made alike).
    void fileDialogShowsItsColumnsWhole() {
        ShellFixture f;
        f.prepare(QStringLiteral("hull"), QStringLiteral("resdata/HULL_WITH_A_LONG_NAME.DAT"));
        f.start();
        platform::setPrompts(nullptr);
        answerChooser(f.windows.chooser, 1);
        SeenDialog seen;
        watchForFileDialog(&seen, true);
        QTest::mouseClick(named<QToolButton>(f.master(), "SpeedButton2"), Qt::LeftButton);
        QVERIFY(seen.seen);
        QVERIFY2(seen.elidedColumns.isEmpty(), qPrintable(seen.elidedColumns.join(", ")));
        QVERIFY2(seen.columnsInView, qPrintable(QString::number(seen.width)));
    }

    // A message box with a short text is still as wide as its title and the title bar's
    // buttons need.
    void messageBoxShowsItsTitleWhole_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("Export") << "Export";
        QTest::newRow("Format error") << "Format error";
    }
    void messageBoxShowsItsTitleWhole() {
        QFETCH(QString, title);
        platform::setPrompts(nullptr);
        int width = 0;
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, &width] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                return;
            }
            width = box->width();
            box->accept();
            poll->deleteLater();
        });
        poll->start();
        platform::prompts().message(nullptr, QStringLiteral("OK"), title);
        const int least = QFontMetrics(titleFont).horizontalAdvance(title) + 3 * 32;
        QVERIFY2(width >= least, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(least)));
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
        QTest::newRow("another form of the patterns in the description")
            << "BATTLE/MISSION (battl/mis*.dat)|MIS*.dat;BATTL*.dat"
            << QStringList{"BATTLE/MISSION (MIS*.dat BATTL*.dat)"};
        QTest::newRow("parentheses inside the description")
            << "Pictures (of crafts) (*.bmp)|*.png" << QStringList{"Pictures (of crafts) (*.png)"};
    }
    void eachPatternShowsOnce() {
        QFETCH(QString, windowsFilter);
        QFETCH(QStringList, qtFilters);
        QCOMPARE(platform::qtFilters(windowsFilter), qtFilters);
    }
};

QTEST_MAIN(FileDialogFiltersTest)
#include "file_dialog_filters_test.moc"
