// SPDX-License-Identifier: GPL-3.0-or-later
// The kind chooser, the About box and the tiling arithmetic on their own.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/about_box.h"
#include "shell/glyphs.h"
#include "shell/kind_chooser.h"
#include "shell/tiling.h"
#include "tests/support/named_child.h"

using testing_support::named;

namespace {

// Runs chooseKind with `answer` acting on the dialog once it runs.
int chooseWith(KindChooser& chooser, const QString& caption,
               const std::function<void(KindChooser&)>& answer) {
    // The timer must be set first, because chooseKind does not return until the dialog is closed.
    // A zero timer waits for the event loop, so `answer` acts on a dialog that is already running.
    QTimer::singleShot(0, &chooser, [&chooser, answer] { answer(chooser); });
    return chooser.chooseKind(caption);
}

}  // namespace

// Makes the enum known to the meta-type system, through which a data column and QFETCH carry its
// values. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(shell::TileDirection)

class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before all the tests. The About box test expects this name in the window title.
    void initTestCase() {
        QCoreApplication::setApplicationName(QStringLiteral("Morvex 0.72b"));
        QApplication::setWindowIcon(shell::programIcon());
    }

    void chooserLayout() {
        KindChooser chooser;
        QCOMPARE(chooser.size(), QSize(265, 162));
        // Equal smallest and largest sizes mean that the user cannot resize the dialog.
        QCOMPARE(chooser.minimumSize(), chooser.maximumSize());
        QVERIFY(chooser.font().bold());
        QCOMPARE(named<QGroupBox>(chooser, "RadioGroup1")->title(), QStringLiteral("Type"));
        // The group ends at 8 + 249 = 257, which leaves the same 8 pixels on the right of the 265
        // wide dialog as on the left. The Cancel button below ends there too, at 176 + 81.
        QCOMPARE(named<QGroupBox>(chooser, "RadioGroup1")->geometry(), QRect(8, 8, 249, 113));
        QStringList items;
        // Children are found in the order they were added, so this checks the order of the items
        // as well as their texts. The order matters, as the result of the dialog is the item's
        // number.
        for (const QRadioButton* radio :
             named<QGroupBox>(chooser, "RadioGroup1")->findChildren<QRadioButton*>()) {
            items << radio->text();
        }
        QCOMPARE(items, (QStringList{"HULL library", "MAP library", "SHIP library",
                                     "BATTLE/MISSION library"}));
        // Items count from 1, and the first is chosen before the user does anything. That leaves 0
        // free to mean that the dialog was given up.
        QCOMPARE(chooser.itemIndex(), 1);
        QCOMPARE(named<QPushButton>(chooser, "Button1")->text(), QStringLiteral("OK"));
        QCOMPARE(named<QPushButton>(chooser, "Button1")->geometry(), QRect(8, 128, 81, 25));
        QVERIFY(named<QPushButton>(chooser, "Button1")->isDefault());
        QCOMPARE(named<QPushButton>(chooser, "Button2")->text(), QStringLiteral("Cancel"));
        QCOMPARE(named<QPushButton>(chooser, "Button2")->geometry(), QRect(176, 128, 81, 25));
    }

    // The three rows that give up pick SHIP first, so a result of 0 shows that the pick is not
    // passed on, while the second run of the dialog shows that it is remembered.
    void chooserAnswers_data() {
        QTest::addColumn<int>("picked");  // radio item clicked before the answer, 0 for none
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("OK on the first item") << 0 << "ok" << 1;
        QTest::newRow("MAP, OK") << 2 << "ok" << 2;
        QTest::newRow("SHIP, OK") << 3 << "ok" << 3;
        QTest::newRow("BATTLE/MISSION, Enter") << 4 << "enter" << 4;
        QTest::newRow("SHIP, Cancel") << 3 << "cancel" << 0;
        QTest::newRow("SHIP, Escape") << 3 << "escape" << 0;
        QTest::newRow("SHIP, closed") << 3 << "close" << 0;
    }
    void chooserAnswers() {
        QFETCH(int, picked);
        QFETCH(QString, answer);
        QFETCH(int, result);
        KindChooser chooser;
        // Values seen while the dialog runs are kept in locals and checked afterwards. QCOMPARE
        // and QVERIFY return from the function they stand in, so inside the lambda they would
        // leave only the lambda, with the dialog still open.
        QString caption;
        bool radioFocused = false;
        const int chosen = chooseWith(chooser, QStringLiteral("Open project"), [&](KindChooser& c) {
            caption = c.windowTitle();
            // Read before any click, since clicking a radio button or a push button may move the
            // focus.
            radioFocused = c.focusWidget() ==
                           named<QGroupBox>(c, "RadioGroup1")->findChildren<QRadioButton*>().at(0);
            if (picked > 0) {
                // `picked` counts from 1 and the list from 0, so 3 clicks the button at index 2,
                // SHIP.
                named<QGroupBox>(c, "RadioGroup1")
                    ->findChildren<QRadioButton*>()
                    .at(picked - 1)
                    ->click();
            }
            if (answer == QLatin1String("ok")) {
                QTest::mouseClick(named<QPushButton>(c, "Button1"), Qt::LeftButton);
            } else if (answer == QLatin1String("cancel")) {
                QTest::mouseClick(named<QPushButton>(c, "Button2"), Qt::LeftButton);
            } else if (answer == QLatin1String("enter")) {
                // The key goes to the dialog and not to a button, so it tests that Enter reaches
                // the default button.
                QTest::keyClick(&c, Qt::Key_Return);
            } else if (answer == QLatin1String("escape")) {
                QTest::keyClick(&c, Qt::Key_Escape);
            } else {
                // Takes any other word; in the data that is "close", the same as closing the
                // window from its title bar.
                c.close();
            }
        });
        QCOMPARE(chosen, result);
        QCOMPARE(caption, QStringLiteral("Open project"));
        QVERIFY(radioFocused);
        QVERIFY(chooser.isHidden());
        // The dialog opens next time with what was picked this time.
        int onEntry = 0;
        // The same object must be used again, as the pick is remembered in the dialog itself.
        chooseWith(chooser, QStringLiteral("New project"), [&](KindChooser& c) {
            onEntry = c.itemIndex();
            // Without this the second run would wait for an answer forever.
            c.reject();
        });
        // Holds for the cancelled rows too: SHIP followed by Cancel opens with 3. A row without a
        // pick opens with the first item.
        QCOMPARE(onEntry, picked > 0 ? picked : 1);
    }

    // The box is never shown here; its sizes and places must be set by the time it is constructed.
    void aboutBox() {
        AboutBox about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Morvex 0.72b"));
        QCOMPARE(about.size(), QSize(346, 161));
        QCOMPARE(named<QLabel>(about, "Image1")->geometry(), QRect(8, 8, 32, 32));
        QCOMPARE(named<QLabel>(about, "Image1")->pixmap().size(), QSize(32, 32));
        QCOMPARE(named<QPushButton>(about, "Button1")->text(), QStringLiteral("OK"));
        // 135 pixels on the left and 346 - 210 = 136 on the right put the button in the middle.
        QCOMPARE(named<QPushButton>(about, "Button1")->geometry(), QRect(135, 128, 75, 25));
        QVERIFY(named<QPushButton>(about, "Button1")->font().bold());
        QVERIFY(named<QPushButton>(about, "Button1")->isDefault());
        // The licence, whole, between the title and OK.
        const QLabel* licence = named<QLabel>(about, "LicenceLabel");
        QVERIFY(licence->text().contains(
            QStringLiteral("GNU General Public License, version 3 or later")));
        QVERIFY(licence->geometry().top() >= named<QLabel>(about, "Label1")->geometry().bottom());
        QVERIFY(licence->geometry().bottom() <
                named<QPushButton>(about, "Button1")->geometry().top());
        // The height that the wrapped text needs at this width must fit into the label, or its
        // last lines would be cut off.
        QVERIFY(licence->heightForWidth(licence->width()) <= licence->height());
    }

    // 0 is not the code of either key, so it can stand for the mouse click.
    void aboutBoxCloses_data() {
        QTest::addColumn<int>("key");  // 0: click OK
        QTest::newRow("OK clicked") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    // As with the chooser, the timer is set before exec(), which blocks. `running` records that
    // the box was really on screen when it was answered, so being hidden afterwards means it was
    // closed.
    void aboutBoxCloses() {
        QFETCH(int, key);
        AboutBox about;
        bool running = false;
        QTimer::singleShot(0, &about, [&] {
            running = about.isVisible();
            if (key == 0) {
                QTest::mouseClick(named<QPushButton>(about, "Button1"), Qt::LeftButton);
            } else {
                QTest::keyClick(&about, Qt::Key(key));
            }
        });
        about.exec();
        QVERIFY(running);
        QVERIFY(about.isHidden());
    }

    // The expected edges lie at i * length / count, rounded down. For 100 pixels and three windows
    // they are 0, 33, 66 and 100, giving widths 33, 33 and 34, with no gap or overlap.
    void tiledRects_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<shell::TileDirection>("direction");
        QTest::addColumn<QList<QRect>>("rects");
        using shell::TileDirection;
        // No windows must give an empty list and not a division by zero.
        QTest::newRow("none") << QRect(0, 0, 100, 50) << 0 << TileDirection::SideBySide
                              << QList<QRect>{};
        QTest::newRow("one fills the area")
            << QRect(0, 0, 100, 50) << 1 << TileDirection::OneAboveTheOther
            << QList<QRect>{QRect(0, 0, 100, 50)};
        QTest::newRow("two side by side")
            << QRect(0, 0, 100, 50) << 2 << TileDirection::SideBySide
            << QList<QRect>{QRect(0, 0, 50, 50), QRect(50, 0, 50, 50)};
        QTest::newRow("three side by side, uneven")
            << QRect(0, 0, 100, 50) << 3 << TileDirection::SideBySide
            << QList<QRect>{QRect(0, 0, 33, 50), QRect(33, 0, 33, 50), QRect(66, 0, 34, 50)};
        // The area's own corner is added to each edge: a height of 10 gives the edges 0, 3, 6 and
        // 10, which become 20, 23, 26 and 30.
        QTest::newRow("three above each other, offset area")
            << QRect(10, 20, 30, 10) << 3 << TileDirection::OneAboveTheOther
            << QList<QRect>{QRect(10, 20, 30, 3), QRect(10, 23, 30, 3), QRect(10, 26, 30, 4)};
        // The edges are 0, 0, 1 and 2, so the first window gets no width at all. Handing the whole
        // remainder to the last window would give 0, 0 and 2 and fail this row.
        QTest::newRow("more windows than pixels")
            << QRect(0, 0, 2, 2) << 3 << TileDirection::SideBySide
            << QList<QRect>{QRect(0, 0, 0, 2), QRect(0, 0, 1, 2), QRect(1, 0, 1, 2)};
    }
    void tiledRects() {
        QFETCH(QRect, area);
        QFETCH(int, count);
        QFETCH(shell::TileDirection, direction);
        QFETCH(QList<QRect>, rects);
        QCOMPARE(shell::tiledRects(area, count, direction), rects);
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
