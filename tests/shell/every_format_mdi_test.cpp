// SPDX-License-Identifier: GPL-3.0-or-later
// A library holding one picture of each image format, opened through the main window's Open
// button: the kind's real window in the MDI area lists every entry with its format, shows a
// picture for each one that decodes, and Export PNG writes them all but the unknown one.
#include <QAbstractItemView>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "library/container/pixel_format.h"
#include "library/kinds/library_kinds.h"
#include "library_windows/library_window.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/every_format_library.h"
#include "tests/support/named_child.h"

using morvex::LibraryKind;
using morvex::testing::EveryFormatEntry;
using shell_testing::ShellFixture;
using testing_support::named;

// Runs the same passage once for each of the four library kinds. A helper writes the library to
// disk and returns the entries it put there, and these serve as the expected values for everything
// after: the captions, the icons, the number of exported files and the text of the closing
// message. The macro below lets the kind travel as a data column.
Q_DECLARE_METATYPE(morvex::LibraryKind)

class EveryFormatMdiTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Morvex 0.72b")); }

    // The item numbers are those of the kind chooser, which count from 1, and each must name the
    // same kind as its second column.
    void everyFormatOpensInTheKindsWindow_data() {
        QTest::addColumn<int>("item");  // the kind chooser's
        QTest::addColumn<LibraryKind>("kind");
        QTest::newRow("HULL") << 1 << LibraryKind::Hull;
        QTest::newRow("MAP") << 2 << LibraryKind::Map;
        QTest::newRow("SHIP") << 3 << LibraryKind::Ship;
        QTest::newRow("BATTLE/MISSION") << 4 << LibraryKind::Mission;
    }
    void everyFormatOpensInTheKindsWindow() {
#if !defined(MORVEX_HAVE_LZMA) || !defined(MORVEX_HAVE_SQUISH) || !defined(MORVEX_HAVE_PNG)
        // Without all three libraries some known formats could not be decoded, and the counts
        // below, which allow for the unknown format only, would not hold.
        QSKIP("built without liblzma, libsquish or libpng");
#endif
        QFETCH(int, item);
        QFETCH(LibraryKind, kind);
        ShellFixture f;
        // The folder has to exist before the library can be written into it.
        QDir().mkpath(f.resdataFolder());
        const morvex::testing::EveryFormatLibrary made =
            morvex::testing::write_every_format_library(
                kind, (f.resdataFolder() + QStringLiteral("EVERY.DAT")).toStdString());
        f.start();
        f.openThroughTheButton(item, QStringLiteral("resdata/EVERY.DAT"));
        // Opening must raise no message. This also means that the single message counted at the
        // end comes from the export.
        QVERIFY(f.prompts.messages.isEmpty());
        const QList<LibraryWindow*> windows = f.master()->libraryWindows();
        // QCOMPARE leaves the test when the count is wrong, so at(0) is never reached on an empty
        // list.
        QCOMPARE(windows.size(), 1);
        LibraryWindow* window = windows.at(0);
        const QList<QMdiSubWindow*> subWindows = f.master()->mdiArea()->subWindowList();
        QCOMPARE(subWindows.size(), 1);
        QCOMPARE(subWindows.at(0)->widget(), window);
        QVERIFY(window->isVisible());

        auto* list = named<QAbstractItemView>(window, "ListView1");
        QStringList expected;
        QStringList notDecoded;
        for (const EveryFormatEntry& e : made.entries) {
            QString caption = QString::number(e.number);
            // Only an entry in a format other than the kind's own has the format's label in its
            // caption; the others show just the number.
            if (e.format != morvex::own_format(kind)) {
                caption += QStringLiteral(" (%1)").arg(QString::fromStdString(e.label));
            }
            expected << caption;
            if (e.format == morvex::PixelFormat::Unknown) {
                notDecoded << caption;
            }
        }
        // Checked before the loop, which uses the row number as an index into both `expected` and
        // `made.entries`.
        QCOMPARE(list->model()->rowCount(), int(made.entries.size()));
        QItemSelection all;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            QCOMPARE(index.data().toString(), expected[row]);
            const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
            // Whether the unknown format has an icon is left open; only the decodable ones must
            // have one.
            if (made.entries[std::size_t(row)].format != morvex::PixelFormat::Unknown) {
                QVERIFY2(!icon.isNull(), qPrintable(expected[row]));
            }
            all.select(index, index);
        }
        // Replaces whatever was selected with all rows in one step. The export works on the
        // selection, so this must come before the button is checked and clicked.
        list->selectionModel()->select(
            all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        QPushButton* exportPng = named<QPushButton>(window, "ExportPng");
        // A click on a disabled button does nothing, which would otherwise show up only later as
        // absent files.
        QVERIFY(exportPng->isEnabled());
        QTest::mouseClick(exportPng, Qt::LeftButton);
        const QStringList written = QDir(f.programFolder() + QStringLiteral("OutPut"))
                                        .entryList({QStringLiteral("*.png")}, QDir::Files);
        // One less than the number of entries, because the entry in the unknown format gives no
        // file.
        QCOMPARE(written.size(), int(made.entries.size()) - 1);
        QCOMPARE(f.prompts.messages.size(), 1);
        // The captions that failed are joined by line breaks in list order, with none after the
        // last.
        QCOMPARE(f.prompts.messages.at(0).text,
                 QStringLiteral("%1 of %2 pictures exported to %3\n\nCould not decode:\n")
                         .arg(made.entries.size() - 1)
                         .arg(made.entries.size())
                         .arg(f.programFolder() + QStringLiteral("OutPut")) +
                     notDecoded.join('\n'));
    }
};

// Starts a QApplication, which the main window and its MDI area need.
QTEST_MAIN(EveryFormatMdiTest)
#include "every_format_mdi_test.moc"
