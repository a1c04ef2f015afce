// Where a library window does not do what the user asked, or does it otherwise, its status bar
// says why; no message box comes up for it.
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "library/container.h"
#include "tests/library_windows/fixtures/library_fixtures.h"
#include "tests/library_windows/fixtures/row_run_libraries.h"
#include "tests/library_windows/fixtures/window_scene.h"
#include "tests/support/scripted_prompts.h"

using fixtures::control;
using morvex::LibraryKind;

namespace {

QString statusText(QWidget* window) {
    return control<QStatusBar>(window, "StatusBar1")->currentMessage();
}

// The window on a small library of the kind.
struct Scene : fixtures::WindowScene {
    Scene(LibraryKind kind, const QString& fileName)
        : WindowScene(kind, fileName, [kind](const std::string& file) {
              switch (kind) {
                  case LibraryKind::Hull:
                      fixtures::writeTwoByteLibrary(kind, file, {4700, 4800, 4900});
                      break;
                  case LibraryKind::Map:
                      fixtures::writeTwoByteLibrary(kind, file, {17500, 17600});
                      break;
                  case LibraryKind::Ship:
                      fixtures::writeShipLibrary(file, {20001, 20002});
                      break;
                  case LibraryKind::Mission:
                      fixtures::writeMissionLibrary(file,
                                                    {fixtures::mission(1), fixtures::battle(2000)});
                      break;
              }
          }) {}
};

LibraryKind kindNamed(const QString& name) {
    return *morvex::kind_from_name(name.toLower().toStdString());
}

}  // namespace

class StatusReasonsTest : public QObject {
    Q_OBJECT
  private slots:
    void refusedCaptionEditSaysWhy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("HULL, not a multiple") << "HULL" << 0 << "4750"
                                              << "4750 is not a multiple of 100";
        QTest::newRow("HULL, too large") << "HULL" << 1 << "65600"
                                         << "65600 is outside 0 to 65500";
        QTest::newRow("HULL, below 0") << "HULL" << 1 << "-100"
                                       << "-100 is outside 0 to 65500";
        QTest::newRow("MAP, not a number") << "MAP" << 0 << "4x"
                                           << "\"4x\" is not a whole number";
        QTest::newRow("SHIP, outside the slots") << "SHIP" << 0 << "20255"
                                                 << "20255 is outside 20001 to 20254";
        QTest::newRow("mission, too large") << "mission" << 0 << "1000"
                                            << "1000 is outside 0 to 998";
        QTest::newRow("battle, too large") << "mission" << 1 << "100"
                                           << "100 is outside 0 to 99";
    }
    void refusedCaptionEditSaysWhy() {
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        Scene scene(kindNamed(kind), QStringLiteral("LIB.DAT"));
        const QStringList before = fixtures::listCaptions(scene.window.get());
        QVERIFY(fixtures::editCaption(scene.window.get(), row, typed));
        QCOMPARE(fixtures::listCaptions(scene.window.get()), before);
        QCOMPARE(scene.status(), reason);
        QVERIFY(scene.prompts.messages.isEmpty());
        // The next Refresh shows the count again.
        control<QPushButton>(scene.window.get(), "Button1")->click();
        QCOMPARE(scene.status(), QString::number(before.size()) + QStringLiteral(" pictures"));
    }

    void spinValueThatDisablesAddSaysWhy() {
        Scene scene(LibraryKind::Hull, QStringLiteral("HULL_A.DAT"));
        const QString bmp = scene.workspace.filePath(QStringLiteral("good.bmp"));
        fixtures::write8BitBmp(bmp.toStdString(), 32, 32);
        scene.prompts.answerNextDialog(bmp);
        control<QPushButton>(scene.window.get(), "Button3")->click();
        QPushButton* add = control<QPushButton>(scene.window.get(), "Button4");
        QSpinBox* spin = control<QSpinBox>(scene.window.get(), "Spin1");
        QVERIFY(add->isEnabled());
        spin->setValue(4750);
        QVERIFY(!add->isEnabled());
        QCOMPARE(scene.status(), QStringLiteral("4750 is not a multiple of 100"));
        spin->setValue(4800);
        QVERIFY(add->isEnabled());
        QCOMPARE(scene.status(), QStringLiteral("3 pictures"));
    }

    void importOfAFileThatIsNoBitmapSaysWhy() {
        Scene scene(LibraryKind::Map, QStringLiteral("MAP_A.DAT"));
        const QString notBmp = scene.workspace.filePath(QStringLiteral("notes.txt"));
        fixtures::writeTextFile(notBmp.toStdString(), "not a picture");
        scene.prompts.answerNextDialog(notBmp);
        control<QPushButton>(scene.window.get(), "Button3")->click();
        QCOMPARE(scene.status(), QStringLiteral("Not a BMP file: notes.txt"));
        QVERIFY(scene.prompts.messages.isEmpty());
    }

    // The file changed between the edit and the write: the list, read again, shows what the
    // file holds, and the status bar tells why it is not the number typed.
    void renameDroppedByAChangedFileSaysWhy() {
        Scene scene(LibraryKind::Hull, QStringLiteral("HULLDEMO.DAT"));
        QVERIFY(fixtures::editCaption(scene.window.get(), 1, QStringLiteral("5000")));
        fixtures::writeTwoByteLibrary(LibraryKind::Hull, scene.path.toStdString(),
                                      {4700, 4806, 4900});
        QTRY_COMPARE(scene.status(),
                     QStringLiteral("HULLDEMO.DAT changed on disk: entry 2 now holds 4806"));
        QCOMPARE(fixtures::imageIds(scene.path.toStdString()),
                 (std::vector<int>{4700, 4806, 4900}));
        QCOMPARE(fixtures::listCaptions(scene.window.get()), (QStringList{"4700", "4806", "4900"}));
        QVERIFY(scene.prompts.messages.isEmpty());
    }
};

QTEST_MAIN(StatusReasonsTest)
#include "status_reasons_test.moc"
