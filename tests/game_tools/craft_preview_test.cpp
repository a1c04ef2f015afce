// SPDX-License-Identifier: GPL-3.0-or-later
// The craft preview driven through its real controls, on the demo game folder.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "demo/demo_game.h"
#include "game_tools/craft_preview.h"
#include "game_tools/number_spin.h"
#include "game_tools/resdata_editor.h"
#include "library/codecs/row_run_codec.h"
#include "library/container/container.h"
#include "tests/support/named_child.h"
#include "tests/support/scripted_prompts.h"

using testing_support::named;

using namespace morvex;
namespace demo = morvex::demo;
namespace layout = morvex::executable_layout;

namespace {

// A file that can't be opened gives a marker text instead of an empty array, so a comparison with
// real contents fails rather than passing by accident on two empty results.
QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces what the file held before. A write that stores fewer bytes than given counts as a
// failure too.
bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The target name is made by plain joining, so "to" must end with a slash. QFile::copy refuses to
// overwrite, so the target folder has to be fresh. Empty folders are not carried over, as the
// iterator lists files alone.
bool copy_folder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

// Reads a little-endian word: bytes BF 12 give 0x12BF, which is 4799. The cast to an unsigned byte
// comes first because char may be signed, and a low byte such as BF would otherwise spread its
// sign bit over the high half.
std::uint16_t u16_at(const QByteArray& bytes, std::uint32_t offset) {
    return std::uint16_t(std::uint8_t(bytes[offset]) | (std::uint8_t(bytes[offset + 1]) << 8));
}

// The counterpart of u16_at, low byte first: 5 is stored as 05 00. Both bytes must already lie
// within the array.
void put_u16(QByteArray& bytes, std::uint32_t offset, std::uint16_t value) {
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

// Replaces a spin edit's text by typing, as the user would.
void type_into(NumberSpin* spin, const QString& text) {
    spin->setFocus();
    spin->selectAll();
    // The Delete key does the emptying, so an empty text leaves an empty edit. Typing over the
    // selection alone would change nothing when there are no keys to send.
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, text);
}

// Tells whether a save may change the byte at this offset: the three image bytes, the HULL table
// and the MAP table. The ship slot table is left out, since the window shows the ship id but does
// not write it.
bool patched(qsizetype offset) {
    // The range is half open: a size of 1 matches just the start offset.
    const auto in = [offset](std::uint32_t start, std::size_t size) {
        return offset >= qsizetype(start) && offset < qsizetype(start + size);
    };
    return in(layout::kBattleByte.offset, 1) || in(layout::kMissionByte.offset, 1) ||
           in(layout::kSmallMissionByte.offset, 1) ||
           in(layout::kHullTable.offset, layout::kHullTable.byte_size) ||
           in(layout::kMapTable.offset, layout::kMapTable.byte_size);
}

}  // namespace

// Each test works on its own copy of the demo game. The tests call open() themselves, because many
// must first alter the executable, resdata.txt or a library, and the windows have to start from
// the altered files.
class CraftPreviewTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString demo_;  // generated once
    QString game_;  // a fresh copy for each test
    // Goes up for each test and each data row, so a folder left behind by an earlier run of init
    // can't get in the way of the next copy.
    int copies_ = 0;
    // Collects the messages and beeps that would otherwise go to the user, so a test can count and
    // read them.
    std::unique_ptr<testing_support::ScriptedPrompts> prompts_;
    std::unique_ptr<ResdataEditor> editor_;
    // Declared after the editor, so it is destroyed first: it was created with a plain pointer to
    // the editor.
    std::unique_ptr<CraftPreview> preview_;

    // The preview's and the editor's widgets, by the names the windows give them.
    NumberSpin* numberSpin(const char* name) const { return named<NumberSpin>(preview_, name); }
    QLabel* label(const char* name) const { return named<QLabel>(preview_, name); }
    QPushButton* button(const char* name) const { return named<QPushButton>(preview_, name); }
    QComboBox* craftList() const { return named<QComboBox>(preview_, "ComboBox1"); }
    // Holds a blank and the picture id, such as " 20001", or the word "none" for a craft without a
    // ship slot.
    QLineEdit* shipIdField() const { return named<QLineEdit>(preview_, "Static1"); }
    QPlainTextEdit* resdataText() const { return named<QPlainTextEdit>(editor_, "Memo1"); }

    // Plain joining again: game_ ends with a slash.
    QString exePath() const { return game_ + QStringLiteral("xwingalliance.exe"); }

    // Creates the editor and the preview over the game copy.
    void open() {
        // The editor comes first because the preview takes a pointer to it and searches the
        // libraries named in its text, saved or not.
        editor_ = std::make_unique<ResdataEditor>(game_);
        QString why;
        // create hands over a plain pointer that the unique_ptr takes into ownership. On failure
        // it is null and "why" holds the reason.
        preview_.reset(CraftPreview::create(game_, editor_.get(), nullptr, &why));
        QVERIFY2(preview_, qPrintable(why));
    }

    // Takes the craft number from 1, while the list counts from 0. Setting the index from code
    // does not refresh, so the Refresh button is clicked as well: the refresh count goes from 1
    // after open() to 2.
    void select(int craft) {
        craftList()->setCurrentIndex(craft - 1);
        QTest::mouseClick(button("Button1"), Qt::LeftButton);
    }

    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Puts a line at the top of the resdata.txt editor's text without saving it.
    void insert_unsaved_line(const QString& line) {
        // The top matters: the first listed library that has the picture wins, so the new line
        // goes before the lines of resdata.txt. The Return key then pushes the old first line
        // down.
        resdataText()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(resdataText(), line);
        QTest::keyClick(resdataText(), Qt::Key_Return);
    }

  private slots:
    // Qt Test runs this once before the first test. Generating the demo game here and copying it
    // in init keeps the tests apart without building it anew for each.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        demo_ = dir_.filePath(QStringLiteral("demo/"));
        const Status written = demo::write_demo_game(demo_.toStdString());
        QVERIFY2(written.ok(), written.error().c_str());
    }

    // Runs before each test function and, for those with data, before each row.
    void init() {
        game_ = dir_.filePath(QStringLiteral("game%1/").arg(++copies_));
        QVERIFY(copy_folder(demo_, game_));
        prompts_ = std::make_unique<testing_support::ScriptedPrompts>();
    }

    // Runs after a failed test too. The preview goes before the editor it points to, the prompts
    // outlive both windows, and the folder is removed when no window uses it any more.
    void cleanup() {
        preview_.reset();
        editor_.reset();
        prompts_.reset();
        QDir(game_).removeRecursively();
    }

    void window_is_a_hidden_tool_window() {
        open();
        QVERIFY(!preview_->isVisible());
        QCOMPARE(preview_->windowTitle(), QStringLiteral("Preview"));
        QCOMPARE(preview_->size(), QSize(314, 374));
        QVERIFY(preview_->windowFlags().testFlag(Qt::Tool));
        QVERIFY(preview_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The tests reach the controls by these object names, so a renamed control shows up here
        // by name.
        for (const char* name :
             {"ComboBox1", "Button1", "SpeedButton2", "SpeedButton3", "Button2", "Spin1",
              "Spin2",     "Spin3",   "Spin4",        "Spin5",        "Panel1",  "Panel2",
              "Panel3",    "Image1",  "Image2",       "Image3",       "Label1",  "Label2",
              "Label3",    "Label4",  "Label5",       "Label6",       "Static1", "GroupBox1"}) {
            QVERIFY2(preview_->findChild<QWidget*>(QLatin1String(name)), name);
        }
        QCOMPARE(button("Button1")->text(), QStringLiteral("Refresh"));
        QCOMPARE(button("Button2")->text(), QStringLiteral("Save"));
        QCOMPARE(named<QGroupBox>(preview_, "GroupBox1")->title(),
                 QStringLiteral("Enabled images"));
        QCOMPARE(label("Label4")->text(), QStringLiteral("BATTLE"));
        QCOMPARE(label("Label6")->text(), QStringLiteral("mission"));
        // Picture ids stop at 65500, although a 16-bit table entry could hold 65535. The
        // enabled-image values are single bytes, hence 255.
        QCOMPARE(numberSpin("Spin1")->maximum(), 65500);
        QCOMPARE(numberSpin("Spin1")->singleStep(), 100);
        QCOMPARE(numberSpin("Spin3")->maximum(), 255);
    }

    // The craft list opens below the box as 16 rows, whatever the style's own habit.
    void craft_list_opens_with_16_rows() {
        open();
        preview_->show();
        // The popup is placed relative to its window, so the window has to be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
        craftList()->showPopup();
        QAbstractItemView* view = craftList()->view();
        QTRY_VERIFY(view->isVisible());
        // The row height is measured, as it depends on style and font. It must be above 0 before
        // it can serve as a divisor.
        const int rowHeight = view->visualRect(view->model()->index(0, 0)).height();
        QVERIFY(rowHeight > 0);
        // Whole-number division drops a leftover strip lower than a row, so a few spare pixels
        // don't fail the test.
        QCOMPARE(view->viewport()->height() / rowHeight, 16);
        craftList()->hidePopup();
    }

    void buttons_with_pictures_have_tooltips() {
        open();
        // The element type is spelled out because push buttons and tool buttons have no common
        // type the compiler would deduce. Inside the list "button" still means the method; the
        // loop variable of that name begins with the body.
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
                 button("Button1"), button("Button2"), named<QToolButton>(preview_, "SpeedButton2"),
                 named<QToolButton>(preview_, "SpeedButton3")}) {
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        }
    }

    void creation_shows_numbers_without_searching() {
        open();
        QCOMPARE(craftList()->count(), 218);
        QCOMPARE(craftList()->itemText(0), QStringLiteral("Craft name 1"));
        QCOMPARE(craftList()->itemText(217), QStringLiteral("Craft name 218"));
        QCOMPARE(craftList()->currentIndex(), 0);
        // Filling in the numbers counts as the first refresh, though no library has been searched.
        // Other tests count on from this 1.
        QCOMPARE(preview_->refreshCount(), 1);
        QCOMPARE(numberSpin("Spin1")->value(), int(demo::craft_hull_id(1)));
        QVERIFY(numberSpin("Spin1")->isEnabled());
        QCOMPARE(numberSpin("Spin2")->value(), int(demo::craft_map_id(1)));
        QCOMPARE(numberSpin("Spin3")->value(), int(demo::kBattleByte));
        QCOMPARE(numberSpin("Spin4")->value(), int(demo::kMissionByte));
        QCOMPARE(numberSpin("Spin5")->value(), int(demo::kSmallMissionByte));
        // The id is 20000 plus the ship slot, here slot 1.
        QCOMPARE(shipIdField()->text(), QStringLiteral(" 20001"));
        QVERIFY(shipIdField()->isEnabled());
        QVERIFY(!button("Button2")->isEnabled());
        // No picture has been looked for yet, and the window shows that just as it shows a picture
        // not found: "none" in the panel and "?" for the library.
        for (QLabel* panel : {label("Panel1"), label("Panel2"), label("Panel3")}) {
            QCOMPARE(panel->text(), QStringLiteral("none"));
        }
        for (QLabel* label : {label("Label1"), label("Label2"), label("Label3")}) {
            QCOMPARE(label->text(), QStringLiteral("?"));
        }
        QVERIFY(label("Image3")->pixmap().isNull());
    }

    // Each row breaks the executable in one way. An empty mark stands for no executable at all.
    void bad_version_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<int>("length");
        QTest::newRow("2.01") << QByteArray("2.01") << int(demo::kExecutableLength);
        QTest::newRow("2,02") << QByteArray("2,02") << int(demo::kExecutableLength);
        QTest::newRow("file ends before the mark") << QByteArray("2.02") << 1000;
        // The mark is right but the file is one byte below the minimum length, which shows that
        // the length is checked as well as the mark.
        QTest::newRow("2.02 but too short for the tables")
            << QByteArray("2.02") << int(layout::kMinimumLength) - 1;
        QTest::newRow("missing executable") << QByteArray() << 0;
    }

    void bad_version() {
        QFETCH(QByteArray, mark);
        QFETCH(int, length);
        QByteArray exe = read_file(exePath());
        // The mark is replaced before the file is cut. The other way round, the replacement could
        // land at or past the new end and spoil the length the row asks for.
        exe.replace(layout::kVersionMarkOffset, 4, mark.isEmpty() ? QByteArray("2.02") : mark);
        exe.truncate(length);
        QVERIFY(QFile::remove(exePath()));
        if (!mark.isEmpty()) {
            QVERIFY(write_file(exePath(), exe));
        }
        // The test makes its own editor and preview because open() treats a failed creation as a
        // test failure.
        ResdataEditor editor(game_);
        QString why;
        std::unique_ptr<CraftPreview> preview(CraftPreview::create(game_, &editor, nullptr, &why));
        QVERIFY(!preview);
        // The reason has to name the file, so the caller can say which executable was refused.
        QVERIFY2(why.contains(exePath()), qPrintable(why));
        QVERIFY(prompts_->messages.isEmpty());  // the caller tells the user
        CraftPreview::tellBadVersion();
        QCOMPARE(prompts_->beeps, 1);
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages[0].text, QStringLiteral("Need XWingAlliance 2.02"));
        QCOMPARE(prompts_->messages[0].caption, QStringLiteral("Bad version"));
        if (!mark.isEmpty()) {
            QCOMPARE(read_file(exePath()), exe);  // never touched
        }
    }

    // The window reads the selected craft's pictures when it is first shown, without a
    // Refresh; a later show reads nothing anew.
    void first_show_reads_the_craft() {
        open();
        QCOMPARE(preview_->refreshCount(), 1);
        QVERIFY(label("Image1")->pixmap().isNull());
        preview_->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
        // Creation made the count 1 and the first show makes it 2. The hide and show below must
        // leave it there.
        QCOMPARE(preview_->refreshCount(), 2);
        QCOMPARE(label("Label1")->text(), QStringLiteral("HULLDEMO.DAT"));
        QCOMPARE(label("Label2")->text(), QStringLiteral("MAPDEMO.DAT"));
        QCOMPARE(label("Label3")->text(), QStringLiteral("SHIPDEMO.DAT"));
        for (const char* panel : {"Panel1", "Panel2", "Panel3"}) {
            QCOMPARE(label(panel)->text(), QString());
        }
        QCOMPARE(label("Image1")->pixmap().size(), QSize(32, 32));
        QCOMPARE(label("Image2")->pixmap().size(), QSize(16, 16));
        QCOMPARE(label("Image3")->pixmap().size(), QSize(180, 180));
        preview_->hide();
        preview_->show();
        QCOMPARE(preview_->refreshCount(), 2);
    }

    // A panel without a picture says "none" whole, the small MAP panel too.
    void none_fits_each_panel() {
        // With an empty resdata.txt no library is listed, so all three searches fail and each
        // panel has to show its text.
        QVERIFY(write_file(game_ + QStringLiteral("resdata.txt"), QByteArray()));
        open();
        preview_->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
        for (const char* name : {"Panel1", "Panel2", "Panel3"}) {
            QLabel* panel = label(name);
            QCOMPARE(panel->text(), QStringLiteral("none"));
            // Measured with the panel's own font against the room inside its frame and margins,
            // because the outer width would count space the text can't use.
            const int textWidth = panel->fontMetrics().horizontalAdvance(panel->text());
            QVERIFY2(textWidth <= panel->contentsRect().width(),
                     qPrintable(QStringLiteral("%1: text %2 wide, room %3")
                                    .arg(QLatin1String(name))
                                    .arg(textWidth)
                                    .arg(panel->contentsRect().width())));
        }
    }

    // The HULL table has 71 entries and the craft list 218, so crafts 71 and 72 test both sides of
    // the HULL table's end, and 1 and 218 the ends of the list.
    void refresh_finds_the_crafts_images_data() {
        QTest::addColumn<int>("craft");
        QTest::addColumn<QString>("hull");
        QTest::addColumn<QString>("ship");
        QTest::addColumn<QString>("shipId");
        QTest::newRow("craft 1") << 1 << "HULLDEMO.DAT"
                                 << "SHIPDEMO.DAT"
                                 << " 20001";
        // This ship id, 20101, comes from slot 101: the slot number is not the craft number.
        QTest::newRow("craft 25, ship in a kind-0 library") << 25 << "HULLDEMO.DAT"
                                                            << "SHIPOLD.DAT"
                                                            << " 20101";
        QTest::newRow("craft 71") << 71 << "HULLDEMO.DAT"
                                  << "?"
                                  << "none";
        QTest::newRow("craft 72 has no HULL image") << 72 << "?"
                                                    << "?"
                                                    << "none";
        QTest::newRow("craft 218") << 218 << "?"
                                   << "?"
                                   << "none";
    }

    void refresh_finds_the_crafts_images() {
        QFETCH(int, craft);
        QFETCH(QString, hull);
        QFETCH(QString, ship);
        QFETCH(QString, shipId);
        open();
        select(craft);
        QCOMPARE(preview_->refreshCount(), 2);
        QCOMPARE(label("Label1")->text(), hull);
        QCOMPARE(label("Label2")->text(), QStringLiteral("MAPDEMO.DAT"));
        QCOMPARE(label("Label3")->text(), ship);
        QCOMPARE(label("Panel1")->text(), hull == QLatin1String("?") ? "none" : "");
        QCOMPARE(label("Panel2")->text(), QString());
        QCOMPARE(label("Panel3")->text(), ship == QLatin1String("?") ? "none" : "");
        // A label without a picture returns a null pixmap, whose size is 0 by 0.
        QCOMPARE(label("Image1")->pixmap().size(),
                 hull == QLatin1String("?") ? QSize(0, 0) : QSize(32, 32));
        QCOMPARE(label("Image2")->pixmap().size(), QSize(16, 16));
        QCOMPARE(label("Image3")->pixmap().size(),
                 ship == QLatin1String("?") ? QSize(0, 0) : QSize(180, 180));
        QCOMPARE(shipIdField()->text(), shipId);
        QCOMPARE(shipIdField()->isEnabled(), shipId != QLatin1String("none"));
        QCOMPARE(numberSpin("Spin1")->isEnabled(), craft <= 71);
        // Past the HULL table the edit shows a word instead of a number, so its text is compared
        // and not its value.
        if (craft > 71) {
            QCOMPARE(numberSpin("Spin1")->text(), QStringLiteral("none"));
        } else {
            QCOMPARE(numberSpin("Spin1")->value(), int(demo::craft_hull_id(craft)));
        }
        QCOMPARE(numberSpin("Spin2")->value(), int(demo::craft_map_id(craft)));
    }

    void shown_images_are_the_decoded_pictures() {
        open();
        select(1);
        const QImage hull = label("Image1")->pixmap().toImage();
        const QImage map = label("Image2")->pixmap().toImage();
        // HULL pictures show in green, MAP pictures in yellow: the disc in the middle is lit.
        const QRgb h = hull.pixel(16, 16);
        QVERIFY(qGreen(h) > 0 && qRed(h) == 0 && qBlue(h) == 0);
        const QRgb m = map.pixel(8, 8);
        // Yellow of any brightness has equal red and green and no blue, so the check does not
        // depend on how bright the disc is.
        QVERIFY(qRed(m) > 0 && qRed(m) == qGreen(m) && qBlue(m) == 0);
    }

    void earlier_unsaved_line_wins_at_the_next_refresh() {
        // The copy holds the same pictures under another name, so both libraries can supply the
        // MAP picture and the order of the lines alone decides.
        QVERIFY(QFile::copy(game_ + QStringLiteral("Resdata/MAPDEMO.DAT"),
                            game_ + QStringLiteral("Resdata/MAPCOPY.DAT")));
        const QByteArray resdata = read_file(game_ + QStringLiteral("resdata.txt"));
        open();
        select(3);
        QCOMPARE(label("Label2")->text(), QStringLiteral("MAPDEMO.DAT"));
        // Typed in lower case on purpose: the search has to find MAPCOPY.DAT all the same, and the
        // label shows the name in capitals.
        insert_unsaved_line(QStringLiteral("Resdata\\mapcopy.dat"));
        QCOMPARE(label("Label2")->text(),
                 QStringLiteral("MAPDEMO.DAT"));  // until a refresh
        click(button("Button1"));
        QCOMPARE(label("Label2")->text(), QStringLiteral("MAPCOPY.DAT"));
        // The new first library has no HULL picture for this craft, so that search goes on to the
        // later lines.
        QCOMPARE(label("Label1")->text(), QStringLiteral("HULLDEMO.DAT"));
        // Typing and refreshing must leave resdata.txt on the disk as it was.
        QCOMPARE(read_file(game_ + QStringLiteral("resdata.txt")), resdata);
    }

    // A HULL picture stored as 32-bit pixels shows as stored (no green tint), over black where
    // it is transparent; one of an unknown format shows nothing.
    void images_of_other_formats_show_by_their_format_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("shown");
        QTest::newRow("32-bit") << 25 << true;
        QTest::newRow("unknown") << 9 << false;
    }
    void images_of_other_formats_show_by_their_format() {
        QFETCH(int, format);
        QFETCH(bool, shown);
        const std::string library = (game_ + QStringLiteral("Resdata/HULLOTHER.DAT")).toStdString();
        QVERIFY(create_empty_library(LibraryKind::Hull, library).ok());
        NewImage image;
        image.image_format = std::uint16_t(format);
        image.width = image.height = 32;
        image.group_id = kHullGroupId;
        // The same id as the demo picture of craft 1. Both libraries can answer, and the line
        // inserted at the top makes this one win.
        image.image_id = demo::craft_hull_id(1);
        // Four bytes a pixel make 32 * 32 * 4 = 4096 bytes, from the top row down.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Blue, green, red, alpha: opaque red, the top row transparent.
                image.pixels.insert(image.pixels.end(),
                                    {0, 0, 200, std::uint8_t(y == 0 ? 0 : 255)});
            }
        }
        QVERIFY(append_image(library, image).ok());
        open();
        insert_unsaved_line(QStringLiteral("Resdata\\HULLOTHER.DAT"));
        select(1);
        // The label names the library in both rows: a picture of an unknown format counts as found
        // although it can't be shown.
        QCOMPARE(label("Label1")->text(), QStringLiteral("HULLOTHER.DAT"));
        const QImage hull = label("Image1")->pixmap().toImage();
        if (!shown) {
            QVERIFY(hull.isNull());
            return;
        }
        QCOMPARE(hull.size(), QSize(32, 32));
        // Stored as blue 0, green 0, red 200. A mix-up of the byte order would show blue here, and
        // the HULL tint would show green.
        QCOMPARE(hull.pixel(16, 16), qRgb(200, 0, 0));
        // This pixel is red 200 with alpha 0, so over black nothing of the red may remain.
        QCOMPARE(hull.pixel(16, 0), qRgb(0, 0, 0));
    }

    void images_not_found_show_none() {
        open();
        // The first line names a file that does not exist. The search has to pass over it and
        // still find the HULL picture in the second.
        resdataText()->setPlainText(QStringLiteral("Resdata\\MISSING.DAT\nResdata\\HULLDEMO.DAT"));
        select(2);
        QCOMPARE(label("Label1")->text(), QStringLiteral("HULLDEMO.DAT"));
        QCOMPARE(label("Panel1")->text(), QString());
        for (QLabel* label : {label("Label2"), label("Label3")}) {
            QCOMPARE(label->text(), QStringLiteral("?"));
        }
        for (QLabel* panel : {label("Panel2"), label("Panel3")}) {
            QCOMPARE(panel->text(), QStringLiteral("none"));
        }
        QVERIFY(label("Image2")->pixmap().isNull());
        QVERIFY(label("Image3")->pixmap().isNull());
        // A refresh clears what the last one showed.
        resdataText()->setPlainText(QString());
        click(button("Button1"));
        QCOMPARE(label("Label1")->text(), QStringLiteral("?"));
        QVERIFY(label("Image1")->pixmap().isNull());
    }

    // The picture id is 20000 plus the slot. A craft in no slot counts as slot 0, so the search
    // asks for 20000 even though the id field says "none".
    void craft_without_slot_shows_picture_20000() {
        // A SHIP library (kind code 3) whose one picture has group id 20000.
        const std::string ship = (game_ + QStringLiteral("Resdata/ZERO.DAT")).toStdString();
        QVERIFY(create_empty_library(LibraryKind::Ship, ship).ok());
        Bitmap8 bitmap(180, 180, {kBlack, make_colour(0, 0, 255)}, 1);
        bitmap.at(0, 0) = 0;
        const EncodedImage picture = encode_row_run(bitmap, 180, 180).value();
        QVERIFY(add_ship_group(ship, (game_ + QStringLiteral("SHIP.tmp")).toStdString(), 20000,
                               picture.palette, picture.pixels)
                    .ok());
        open();
        insert_unsaved_line(QStringLiteral("Resdata\\ZERO.DAT"));
        // Craft 100 has no ship slot in the demo game. Without ZERO.DAT such a craft would show no
        // ship, as craft 218 does in the refresh test.
        select(100);
        QCOMPARE(shipIdField()->text(), QStringLiteral("none"));
        QVERIFY(!shipIdField()->isEnabled());
        QCOMPARE(label("Label3")->text(), QStringLiteral("ZERO.DAT"));
        QCOMPARE(label("Image3")->pixmap().size(), QSize(180, 180));
    }

    void highest_ship_slot_wins() {
        QByteArray exe = read_file(exePath());
        // The entry for slot s lies at 2 * (s - 1) and holds a craft number. Slots 3 and 40, at 4
        // and 78, both get craft 5, and the id must come from the higher: 20000 + 40. The file is
        // changed before open(), which reads the tables.
        put_u16(exe, layout::kShipSlotTable.offset + 2 * (3 - 1), 5);
        put_u16(exe, layout::kShipSlotTable.offset + 2 * (40 - 1), 5);
        QVERIFY(write_file(exePath(), exe));
        open();
        select(5);
        QCOMPARE(shipIdField()->text(), QStringLiteral(" 20040"));
    }

    // Save is enabled while the edits hold a change by the user that is not yet saved. Refresh,
    // stepping and a successful save end that state; the first two throw the change away.
    void save_button_states() {
        open();
        QVERIFY(!button("Button2")->isEnabled());
        select(2);
        QVERIFY(!button("Button2")->isEnabled());  // filling the spin edits is no change
        // The Up key steps the value by one, so a change made without typing digits must count as
        // well.
        QTest::keyClick(numberSpin("Spin3"), Qt::Key_Up);
        QVERIFY(button("Button2")->isEnabled());
        click(button("Button1"));  // Refresh discards the change
        QVERIFY(!button("Button2")->isEnabled());
        QCOMPARE(numberSpin("Spin3")->value(), int(demo::kBattleByte));
        type_into(numberSpin("Spin2"), QStringLiteral("17501"));
        QVERIFY(button("Button2")->isEnabled());
        click(named<QToolButton>(preview_, "SpeedButton3"));  // stepping too
        QVERIFY(!button("Button2")->isEnabled());
        type_into(numberSpin("Spin1"), QStringLiteral("4701"));
        QVERIFY(button("Button2")->isEnabled());
        click(button("Button2"));
        QVERIFY(!button("Button2")->isEnabled());
    }

    void save_writes_only_the_patched_bytes() {
        const QByteArray before = read_file(exePath());
        open();
        // Craft 71 owns the last HULL entry, so a write one place too far would leave the table
        // and be caught by the byte check below.
        select(71);
        type_into(numberSpin("Spin1"), QStringLiteral("4799"));
        type_into(numberSpin("Spin2"), QStringLiteral("17400"));
        type_into(numberSpin("Spin3"), QStringLiteral("9"));
        type_into(numberSpin("Spin4"), QStringLiteral("10"));
        type_into(numberSpin("Spin5"), QStringLiteral("11"));
        click(button("Button2"));
        QVERIFY(prompts_->messages.isEmpty());
        const QByteArray after = read_file(exePath());
        QCOMPARE(after.size(), before.size());
        int changed = 0;
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) {
                // A changed byte outside the allowed places is reported with its offset.
                QVERIFY2(patched(i), qPrintable(QStringLiteral("byte %1").arg(i)));
                ++changed;
            }
        }
        // The most that can differ: 3 single bytes, 71 * 2 = 142 for the HULL table and 218 * 2 =
        // 436 for the MAP table, 581 together.
        QVERIFY(changed <= 581);
        // Craft 71 is entry 70 counted from 0, two bytes each, so it starts 140 bytes into either
        // table.
        QCOMPARE(u16_at(after, layout::kHullTable.offset + 2 * 70), std::uint16_t(4799));
        QCOMPARE(u16_at(after, layout::kMapTable.offset + 2 * 70), std::uint16_t(17400));
        QCOMPARE(int(after[layout::kBattleByte.offset]), 9);
        QCOMPARE(int(after[layout::kMissionByte.offset]), 10);
        QCOMPARE(int(after[layout::kSmallMissionByte.offset]), 11);
        // The window shows what the file now holds; the refresh after Save searched again.
        QCOMPARE(preview_->tables().hull_id(71), std::optional<std::uint16_t>(4799));
        QCOMPARE(numberSpin("Spin1")->value(), 4799);
        QCOMPARE(label("Label1")->text(),
                 QStringLiteral("?"));  // no HULL image 4799
        // The demo library does hold a MAP picture 17400, so this search succeeds while the HULL
        // search fails.
        QCOMPARE(label("Label2")->text(), QStringLiteral("MAPDEMO.DAT"));
    }

    // Craft 72 has no HULL entry. Its place would be 2 * 71 = 142, the first byte after the table,
    // so a save must write its MAP id and leave the HULL part alone.
    void save_of_craft_72_keeps_the_hull_table() {
        const QByteArray before = read_file(exePath());
        open();
        select(72);
        type_into(numberSpin("Spin2"), QStringLiteral("17510"));
        click(button("Button2"));
        const QByteArray after = read_file(exePath());
        QCOMPARE(after.mid(layout::kHullTable.offset, 142),
                 before.mid(layout::kHullTable.offset, 142));
        QCOMPARE(u16_at(after, layout::kMapTable.offset + 2 * 71), std::uint16_t(17510));
    }

    // Text that is not a whole number counts as 0, and the result is then held within the limits
    // of the edit: 0 to 65500 for ids, 0 to 255 for bytes.
    void typed_text_is_read_as_a_limited_whole_number_data() {
        QTest::addColumn<int>("spin");  // 1..5
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("HULL id above 65500") << 1 << "70000" << 65500;
        QTest::newRow("HULL id of letters") << 1 << "abc" << 0;
        QTest::newRow("HULL id at the maximum") << 1 << "65500" << 65500;
        // Too large for a 32-bit int, so it must end at the maximum and not wrap round to some
        // other value.
        QTest::newRow("MAP id of many digits") << 2 << "99999999999999" << 65500;
        // The leading 12 is not used: the whole text has to be a number.
        QTest::newRow("MAP id, digits then letters") << 2 << "12ab" << 0;
        QTest::newRow("MAP id, negative") << 2 << "-5" << 0;
        QTest::newRow("BATTLE byte above 255") << 3 << "300" << 255;
        QTest::newRow("mission byte empty") << 5 << "" << 0;
    }

    void typed_text_is_read_as_a_limited_whole_number() {
        QFETCH(int, spin);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        open();
        select(7);
        NumberSpin* spins[] = {numberSpin("Spin1"), numberSpin("Spin2"), numberSpin("Spin3"),
                               numberSpin("Spin4"), numberSpin("Spin5")};
        type_into(spins[spin - 1], typed);
        // Typing enables Save even when the text is empty or no number; it is turned into a value
        // on the way to the file.
        QVERIFY(button("Button2")->isEnabled());
        click(button("Button2"));
        const QByteArray after = read_file(exePath());
        // Craft 7 is entry 6 of both tables, at byte 12. The other three values are single bytes
        // for the whole executable. Their cast to unsigned keeps a stored 255 from reading as -1
        // where char is signed.
        const int written = spin == 1   ? u16_at(after, layout::kHullTable.offset + 2 * 6)
                            : spin == 2 ? u16_at(after, layout::kMapTable.offset + 2 * 6)
                            : spin == 3 ? std::uint8_t(after[layout::kBattleByte.offset])
                            : spin == 4 ? std::uint8_t(after[layout::kMissionByte.offset])
                                        : std::uint8_t(after[layout::kSmallMissionByte.offset]);
        QCOMPARE(written, stored);
    }

    void failed_save_tells_and_keeps_the_tables() {
        open();
        select(4);
        // A copy, so the comparison after the failed save shows whether the tables in memory
        // changed.
        const CraftTables before = preview_->tables();
        type_into(numberSpin("Spin1"), QStringLiteral("4720"));
        type_into(numberSpin("Spin3"), QStringLiteral("77"));
        // The executable is gone and a folder stands in its place.
        const QByteArray exe = read_file(exePath());
        QVERIFY(QFile::remove(exePath()));
        // A folder can't be opened as a file, so the save fails here without relying on file
        // permissions.
        QVERIFY(QDir().mkpath(exePath()));
        click(button("Button2"));
        QCOMPARE(prompts_->beeps, 1);
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages[0].caption, QStringLiteral("Error"));
        QVERIFY2(prompts_->messages[0].text.contains(QStringLiteral("xwingalliance.exe")),
                 qPrintable(prompts_->messages[0].text));
        QVERIFY(button("Button2")->isEnabled());  // the user may try again
        // The tables change only once the file has been written. Until then they keep the old
        // values while the edits keep the typed ones, so the user can retry without typing again.
        QVERIFY(preview_->tables() == before);
        QCOMPARE(numberSpin("Spin1")->value(), 4720);  // what the user typed stays
        // With the file back, the same Save goes through.
        QVERIFY(QDir().rmdir(exePath()));
        QVERIFY(write_file(exePath(), exe));
        click(button("Button2"));
        // Still the one message from the failed save: the second try adds none.
        QCOMPARE(prompts_->messages.size(), 1);
        const QByteArray after = read_file(exePath());
        QCOMPARE(u16_at(after, layout::kHullTable.offset + 2 * 3), std::uint16_t(4720));
        QCOMPARE(int(after[layout::kBattleByte.offset]), 77);
        QCOMPARE(preview_->tables().enabled.battle, std::uint8_t(77));
    }

    void failed_save_in_a_removed_folder() {
        open();
        select(4);
        type_into(numberSpin("Spin2"), QStringLiteral("17503"));
        QVERIFY(QDir(game_).removeRecursively());
        click(button("Button2"));
        QCOMPARE(prompts_->messages.size(), 1);
        QCOMPARE(prompts_->messages[0].caption, QStringLiteral("Error"));
        // game_ ends with a slash, which cleanPath takes off; the message gives the folder without
        // it.
        QVERIFY(prompts_->messages[0].text.contains(QDir::cleanPath(game_)));
        // A save changes an existing executable. It must not build up the folder or a new file
        // when they are gone.
        QVERIFY(!QFile::exists(exePath()));  // nothing created
        QCOMPARE(preview_->tables().map_id(4), demo::craft_map_id(4));
    }

    // The list does not wrap round at its ends. The last column is the number of refreshes the
    // click adds, 0 where it does nothing.
    void stepping_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("- from craft 1 does nothing") << 1 << false << 1 << 0;
        QTest::newRow("+ from craft 218 does nothing") << 218 << true << 218 << 0;
        QTest::newRow("+ from craft 1") << 1 << true << 2 << 1;
        QTest::newRow("- from craft 218") << 218 << false << 217 << 1;
    }

    void stepping() {
        QFETCH(int, from);
        QFETCH(bool, plus);
        QFETCH(int, to);
        QFETCH(int, refreshes);
        open();
        select(from);
        // Taken after select(), whose own refresh must not be counted.
        const int count = preview_->refreshCount();
        click(plus ? named<QToolButton>(preview_, "SpeedButton3")
                   : named<QToolButton>(preview_, "SpeedButton2"));
        QCOMPARE(craftList()->currentIndex(), to - 1);
        QCOMPARE(preview_->refreshCount(), count + refreshes);
        QCOMPARE(numberSpin("Spin2")->value(), int(demo::craft_map_id(to)));
    }

    void choosing_a_craft_in_the_list_refreshes() {
        open();
        preview_->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
        QCOMPARE(preview_->refreshCount(), 2);  // the first show reads the first craft
        craftList()->setFocus();
        // A key press in the closed list is a choice by the user and refreshes at once, unlike
        // setting the index from code in select(). The count therefore goes from 2 to 3 without
        // the Refresh button.
        QTest::keyClick(craftList(), Qt::Key_Down);
        QCOMPARE(craftList()->currentIndex(), 1);
        QCOMPARE(preview_->refreshCount(), 3);
        QCOMPARE(label("Label2")->text(), QStringLiteral("MAPDEMO.DAT"));
    }

    void closing_only_hides_and_nothing_is_read_again() {
        open();
        select(9);
        preview_->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
        preview_->close();  // FormClose hides the window, it is not closed
        QVERIFY(!preview_->isVisible());
        // The files change while the window is hidden. If the next show read them again, the craft
        // names or numbers could not stay as they were; the checks below expect the old ones and
        // the same chosen craft.
        QVERIFY(write_file(game_ + QStringLiteral("strings.txt"), "!KSPECXW!:Other\r\n"));
        QVERIFY(QFile::remove(exePath()));
        preview_->show();
        QCOMPARE(craftList()->currentIndex(), 8);
        QCOMPARE(craftList()->itemText(0), QStringLiteral("Craft name 1"));
        QCOMPARE(numberSpin("Spin2")->value(), int(demo::craft_map_id(9)));
    }
};

// Tests the conversion of typed text by itself, with ranges and texts that the edits of the window
// don't cover, such as a negative lower limit.
class WholeNumberTest : public QObject {
    Q_OBJECT
  private slots:
    void read_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "123" << 0 << 65500 << 123;
        QTest::newRow("blanks around") << "  42 " << 0 << 255 << 42;
        QTest::newRow("plus sign") << "+7" << 0 << 255 << 7;
        QTest::newRow("above the range") << "65501" << 0 << 65500 << 65500;
        // 21 digits are too many even for 64 bits, so the value has to be limited while it is
        // read, or the overflow recognised.
        QTest::newRow("far above, no overflow") << "123456789012345678901" << 0 << 255 << 255;
        QTest::newRow("below the range") << "-1" << 0 << 255 << 0;
        QTest::newRow("negative range") << "-50" << -100 << 5 << -50;
        QTest::newRow("letters") << "x1" << 0 << 255 << 0;
        QTest::newRow("blank inside") << "1 2" << 0 << 255 << 0;
        QTest::newRow("sign alone") << "-" << 0 << 255 << 0;
        QTest::newRow("empty") << "" << 0 << 255 << 0;
        // Text that is no number counts as 0, and the limits are applied after that: with a range
        // of 10 to 20 the result is 10.
        QTest::newRow("0 outside the range") << "abc" << 10 << 20 << 10;
    }
    void read() {
        QFETCH(QString, text);
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(int, value);
        QCOMPARE(wholeNumberInRange(text, lo, hi), value);
    }
};

int main(int argc, char** argv) {
    // Widgets need the one application object, and it has to exist before the first of them is
    // made.
    QApplication app(argc, argv);
    CraftPreviewTest preview;
    WholeNumberTest numbers;
    // The single bar runs both test classes even if one fails, where a double bar would skip the
    // second. The result is 0 only if both return 0.
    return QTest::qExec(&preview, argc, argv) | QTest::qExec(&numbers, argc, argv);
}

#include "craft_preview_test.moc"
