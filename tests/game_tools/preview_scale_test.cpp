// SPDX-License-Identifier: GPL-3.0-or-later
// The craft preview at a scale factor of 2: its pictures are drawn pixel-doubled, so that the
// screen shows only the picture's own colours (a smoothed picture blends neighbouring pixels
// into colours of its own), and the pictures drawn in code carry the screen's ratio.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "demo/demo_game.h"
#include "game_tools/craft_preview.h"
#include "game_tools/resdata_editor.h"
#include "tests/support/named_child.h"
#include "tests/support/scripted_prompts.h"

using testing_support::named;

namespace {

QSet<QRgb> coloursOf(const QImage& image) {
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            colours.insert(rgb.pixel(x, y));
        }
    }
    return colours;
}

}  // namespace

class PreviewScaleTest : public QObject {
    Q_OBJECT
  private slots:
    void picturesShowOnlyTheirOwnColours() {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("game/"));
        QVERIFY(morvex::demo::write_demo_game(game.toStdString()).ok());
        testing_support::ScriptedPrompts prompts;
        ResdataEditor editor(game);
        std::unique_ptr<CraftPreview> preview(CraftPreview::create(game, &editor, nullptr));
        QVERIFY(preview);
        preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        QTest::mouseClick(named<QPushButton>(preview, "Button1"),
                          Qt::LeftButton);  // the refresh that searches
        for (QLabel* box : {named<QLabel>(preview, "Image1"), named<QLabel>(preview, "Image2"),
                            named<QLabel>(preview, "Image3")}) {
            const QPixmap picture = box->pixmap();
            QVERIFY2(!picture.isNull(), qPrintable(box->objectName()));
            const QPixmap shown = box->grab(QRect(QPoint(0, 0), picture.size()));
            QCOMPARE(shown.devicePixelRatio(), 2.0);
            QCOMPARE(shown.size(), picture.size() * 2);
            const QSet<QRgb> own = coloursOf(picture.toImage());
            const QSet<QRgb> seen = coloursOf(shown.toImage());
            QVERIFY2(
                own.contains(seen),
                qPrintable(
                    box->objectName() +
                    QStringLiteral(": %1 colours seen, %2 own").arg(seen.size()).arg(own.size())));
        }
    }

    void buttonPicturesCarryTheScreensRatio() {
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("game/"));
        QVERIFY(morvex::demo::write_demo_game(game.toStdString()).ok());
        testing_support::ScriptedPrompts prompts;
        ResdataEditor editor(game);
        std::unique_ptr<CraftPreview> preview(CraftPreview::create(game, &editor, nullptr));
        QVERIFY(preview);
        for (QPushButton* button :
             {named<QPushButton>(preview, "Button1"), named<QPushButton>(preview, "Button2")}) {
            const QPixmap glyph = button->icon().pixmap(QSize(16, 16), 2.0);
            QCOMPARE(glyph.devicePixelRatio(), 2.0);
            QCOMPARE(glyph.size(), QSize(32, 32));
            // Drawn at that size: the picture's edges are single device pixels, not blocks of
            // four that a doubled 16 x 16 picture would give.
            QVERIFY(!button->icon().availableSizes().isEmpty());
            QCOMPARE(button->icon().availableSizes().constFirst(), QSize(32, 32));
        }
    }
};

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    PreviewScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_scale_test.moc"
