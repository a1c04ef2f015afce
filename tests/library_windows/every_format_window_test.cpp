// SPDX-License-Identifier: GPL-3.0-or-later
// Every library window over a library of its kind holding one picture of each image format (the
// kind's own, 7, 25, 25C, BC3, BC5, BC7 and an unknown one): what the list shows, what Export BMP
// and Export PNG write, and renaming a packed picture with F2. A table over the kinds each time.
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "library/codecs/row_run_codec.h"
#include "library/container/container.h"
#include "library/container/entry_picture.h"
#include "library/kinds/library_kinds.h"
#include "library/kinds/mission_picture_kinds.h"
#include "library/operations/picture_export.h"
#include "library/picture_files/bmp_file.h"
#include "library/pixels/thumbnail.h"
#include "tests/library_windows/fixtures/library_fixtures.h"
#include "tests/library_windows/fixtures/window_scene.h"
#include "tests/support/every_format_library.h"

using morvex::LibraryKind;
using morvex::PixelFormat;
using morvex::testing::EveryFormatEntry;
using morvex::testing::EveryFormatLibrary;

Q_DECLARE_METATYPE(morvex::LibraryKind)

namespace {

// The library is written before the window opens on it, so what it holds is known first.
struct EveryFormatScene {
    explicit EveryFormatScene(LibraryKind kind)
        : scene(kind, QStringLiteral("EVERY.DAT"), [this, kind](const std::string& file) {
              made = morvex::testing::write_every_format_library(kind, file);
          }) {}

    std::vector<morvex::ImageEntry> entries() const {
        const morvex::Result<morvex::LibraryContents> contents = morvex::read_entries(scene.file());
        return contents.ok() ? contents->entries : std::vector<morvex::ImageEntry>{};
    }

    EveryFormatLibrary made;
    fixtures::WindowScene scene;
};

bool decoders() {
#if defined(MORVEX_HAVE_LZMA) && defined(MORVEX_HAVE_SQUISH)
    return true;
#else
    return false;
#endif
}

bool ownFormat(LibraryKind kind, const EveryFormatEntry& e) {
    return e.format == morvex::own_format(kind);
}

// "4800" for the kind's own format, "4800 (25C)" for any other.
QString captionOf(LibraryKind kind, const EveryFormatEntry& e) {
    const QString number = QString::number(e.number);
    return ownFormat(kind, e)
               ? number
               : number + QStringLiteral(" (%1)").arg(QString::fromStdString(e.label));
}

void addKindRows() {
    QTest::addColumn<LibraryKind>("kind");
    for (const morvex::KindDescription& d : morvex::kLibraryKinds) {
        QTest::newRow(d.cli_name.data()) << d.kind;
    }
}

// True when some pixel of the image is neither black nor transparent.
bool showsSomething(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) != 0 && (p & 0xFFFFFFu) != 0) {
                return true;
            }
        }
    }
    return false;
}

// The entry's picture over black, placed and sized as the kind's list icon holds it.
morvex::ScreenImage iconPicture(LibraryKind kind, const morvex::ImageEntry& entry) {
    const morvex::ScreenImage screen = morvex::screen_over(morvex::decode_entry_rgba(entry).image);
    switch (kind) {
        case LibraryKind::Ship:
            return morvex::thumbnail(screen, 90, 90);
        case LibraryKind::Mission:
            return mission_pictures::list_icon_picture(screen);
        default:
            return screen;
    }
}

// Compares a grid of pixels of the icon with the expected picture; black may show transparent.
void compareSomePixels(const QImage& icon, const morvex::ScreenImage& expected,
                       const QString& what) {
    QCOMPARE(icon.size(), QSize(expected.width, expected.height));
    for (int gy = 0; gy < 5; ++gy) {
        for (int gx = 0; gx < 5; ++gx) {
            const int x = gx * (expected.width - 1) / 4;
            const int y = gy * (expected.height - 1) / 4;
            const morvex::ScreenPixel want = expected.at(x, y);
            const QRgb shown = icon.pixel(x, y);
            const bool same = shown == want || (want == 0xFF000000u && qAlpha(shown) == 0);
            QVERIFY2(same, qPrintable(QStringLiteral("%1 at (%2, %3): %4, expected %5")
                                          .arg(what)
                                          .arg(x)
                                          .arg(y)
                                          .arg(shown, 8, 16, QLatin1Char('0'))
                                          .arg(want, 8, 16, QLatin1Char('0'))));
        }
    }
}

// The file name export gives the entry: "hull_26000_4800.bmp", ".png" for PNG.
QString exportFileName(LibraryKind kind, const morvex::ImageEntry& entry, bool png) {
    std::string name = *morvex::export_name(kind, entry.record);
    name.erase(0, name.rfind('\\') + 1);
    if (png) {
        name = name.substr(0, name.size() - 4) + ".png";
    }
    return QString::fromStdString(name);
}

// The kind's own row-run pictures go to BMP through the export decoder of old, which reads
// some data the game draws as damaged.
bool bmpExportReads(const morvex::ImageEntry& entry) {
    morvex::Palette palette = entry.palette;
    return morvex::decode_row_run_export(int(entry.record.block_width),
                                         int(entry.record.block_height), entry.pixels, palette)
        .complete;
}

int storedNumber(LibraryKind kind, const morvex::ImageRecord& record) {
    return kind == LibraryKind::Ship ? record.group_id : record.image_id;
}

}  // namespace

class EveryFormatWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        if (!decoders()) {
            QSKIP("built without liblzma or libsquish");
        }
    }

    // Each entry under its number, any format but the kind's own named beside it; a picture
    // for every entry but the unknown one, the packed and block ones as they decode.
    void everyEntryIsListedWithItsPicture_data() { addKindRows(); }
    void everyEntryIsListedWithItsPicture() {
        QFETCH(LibraryKind, kind);
        EveryFormatScene s(kind);
        QStringList captions;
        for (const EveryFormatEntry& e : s.made.entries) {
            captions << captionOf(kind, e);
        }
        QCOMPARE(fixtures::listCaptions(s.scene.w()), captions);
        QCOMPARE(s.scene.status(), QStringLiteral("8 pictures"));
        QCOMPARE(s.scene.w()->windowTitle(), s.scene.caption());
        QVERIFY(s.scene.prompts.messages.isEmpty());

        const std::vector<morvex::ImageEntry> entries = s.entries();
        QCOMPARE(entries.size(), s.made.entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const EveryFormatEntry& e = s.made.entries[i];
            const QImage icon = fixtures::listIcon(s.scene.w(), int(i));
            QVERIFY2(showsSomething(icon) == (e.format != PixelFormat::Unknown),
                     qPrintable(captions[int(i)]));
            if (e.format == PixelFormat::Lzma32 || e.format == PixelFormat::Bc3 ||
                e.format == PixelFormat::Bc7) {
                compareSomePixels(icon, iconPicture(kind, entries[i]), captions[int(i)]);
            }
        }
    }

    // Export BMP and Export PNG write a file for every entry that decodes and name the
    // unknown one as not written; the PNG files hold the pictures as they decode.
    void exportWritesEveryDecodableEntry_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<bool>("png");
        for (const morvex::KindDescription& d : morvex::kLibraryKinds) {
            QTest::addRow("%s BMP", d.cli_name.data()) << d.kind << false;
            QTest::addRow("%s PNG", d.cli_name.data()) << d.kind << true;
        }
    }
    void exportWritesEveryDecodableEntry() {
        QFETCH(LibraryKind, kind);
        QFETCH(bool, png);
#ifndef MORVEX_HAVE_PNG
        if (png) {
            QSKIP("built without libpng");
        }
#endif
        EveryFormatScene s(kind);
        const std::vector<morvex::ImageEntry> entries = s.entries();
        QCOMPARE(entries.size(), s.made.entries.size());
        QPushButton* exportButton = s.scene.button(png ? "ExportPng" : "Button2");
        QVERIFY(exportButton != nullptr);
        std::vector<int> all;
        for (int row = 0; row < int(entries.size()); ++row) {
            all.push_back(row);
        }
        fixtures::selectRows(s.scene.w(), all);
        QVERIFY(exportButton->isEnabled());
        exportButton->click();

        QStringList expectedFiles;
        QStringList notWritten;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const EveryFormatEntry& e = s.made.entries[i];
            const bool writes =
                e.format != PixelFormat::Unknown &&
                (png || e.format != PixelFormat::RowRun || bmpExportReads(entries[i]));
            if (writes) {
                expectedFiles << exportFileName(kind, entries[i], png);
            } else {
                notWritten << captionOf(kind, e);
            }
        }
        QVERIFY(notWritten.contains(captionOf(kind, *s.made.find(PixelFormat::Unknown))));
        const QString folder = s.scene.workspace.outputFolder();
        QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
        expectedFiles.sort();
        QCOMPARE(written, expectedFiles);
        QCOMPARE(s.scene.prompts.messages.size(), 1);
        QCOMPARE(s.scene.prompts.messages[0].caption, QStringLiteral("Export"));
        QCOMPARE(s.scene.prompts.messages[0].text,
                 QStringLiteral("%1 of %2 pictures exported to %3\n\nCould not decode:\n")
                         .arg(expectedFiles.size())
                         .arg(entries.size())
                         .arg(folder) +
                     notWritten.join('\n'));

        for (std::size_t i = 0; i < entries.size(); ++i) {
            const EveryFormatEntry& e = s.made.entries[i];
            if (e.format == PixelFormat::Unknown) {
                continue;
            }
            const QString path = folder + '/' + exportFileName(kind, entries[i], png);
            if (!png) {
                if (QFile::exists(path)) {
                    const morvex::Result<morvex::BmpFile> bmp =
                        morvex::read_bmp_file(path.toStdString());
                    QVERIFY2(bmp.ok(), qPrintable(path));
                    QCOMPARE(bmp->width, e.width);
                    QCOMPARE(bmp->height, e.height);
                }
                continue;
            }
            const QImage read = QImage(path).convertToFormat(QImage::Format_RGBA8888);
            QVERIFY2(!read.isNull(), qPrintable(path));
            const morvex::DecodedRgba decoded = morvex::decode_entry_rgba(entries[i]);
            QVERIFY(decoded.complete);
            QCOMPARE(read.size(), QSize(decoded.image.width, decoded.image.height));
            for (int y = 0; y < read.height(); ++y) {
                const uchar* line = read.constScanLine(y);
                const auto* want = decoded.image.pixels.data() + std::size_t(y) * read.width() * 4;
                QVERIFY2(std::equal(line, line + read.width() * 4, want),
                         qPrintable(QStringLiteral("%1 row %2").arg(captionOf(kind, e)).arg(y)));
            }
        }
    }

    // F2 on the 25C entry: its number changes in the file, its format label stays and its
    // picture and bytes are those it had.
    void renumberingThePackedEntry_data() {
        QTest::addColumn<LibraryKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("hull") << LibraryKind::Hull << "6000" << 6000;
        QTest::newRow("map") << LibraryKind::Map << "20000" << 20000;
        QTest::newRow("ship") << LibraryKind::Ship << "20100" << 20100;
        // A small mission picture: image id 1000 + its number.
        QTest::newRow("mission") << LibraryKind::Mission << "20" << 1020;
    }
    void renumberingThePackedEntry() {
        QFETCH(LibraryKind, kind);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        EveryFormatScene s(kind);
        const EveryFormatEntry& packed = *s.made.find(PixelFormat::Lzma32);
        const int row = packed.ordinal - 1;
        const std::vector<morvex::ImageEntry> before = s.entries();
        const QImage iconBefore = fixtures::listIcon(s.scene.w(), row);

        QVERIFY(fixtures::editCaption(s.scene.w(), row, typed));
        QTRY_VERIFY(!s.scene.w()->findChild<QTimer*>("Timer")->isActive());
        QTRY_COMPARE(storedNumber(kind, s.entries().at(std::size_t(row)).record), stored);
        QVERIFY(s.scene.prompts.messages.isEmpty());

        const std::vector<morvex::ImageEntry> after = s.entries();
        QCOMPARE(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            morvex::ImageRecord record = after[i].record;
            if (int(i) == row) {
                (kind == LibraryKind::Ship ? record.group_id : record.image_id) =
                    kind == LibraryKind::Ship ? before[i].record.group_id
                                              : before[i].record.image_id;
            }
            QVERIFY2(record == before[i].record, qPrintable(QString::number(i)));
            QVERIFY2(after[i].pixels == before[i].pixels, qPrintable(QString::number(i)));
        }
        QCOMPARE(fixtures::listCaptions(s.scene.w()).value(row), typed + QStringLiteral(" (25C)"));
        QCOMPARE(fixtures::listIcon(s.scene.w(), row), iconBefore);
    }
};

QTEST_MAIN(EveryFormatWindowTest)
#include "every_format_window_test.moc"
