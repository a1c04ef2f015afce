// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli over a library of each kind holding one entry of every image format: export to
// BMP and PNG writes every entry that decodes and reports the one of an unknown format;
// Pillow reads the PNG files with the pixels the entries decode to; renumbering an entry of
// another format changes its number and nothing of its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cli_process.h"
#include "library/codecs/row_run_codec.h"
#include "library/container/container.h"
#include "library/container/entry_picture.h"
#include "library/operations/picture_export.h"
#include "library/picture_files/bmp_file.h"
#include "picture_files.h"
#include "pillow_reader.h"
#include "tests/support/every_format_library.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::EveryFormatEntry;
using testing::EveryFormatLibrary;
using testing::ScratchFolder;

constexpr LibraryKind kKinds[] = {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship,
                                  LibraryKind::Mission};

// Every format of the library decodes only in a build with each of the optional libraries.
bool every_decoder_built() {
#if defined(MORVEX_HAVE_LZMA) && defined(MORVEX_HAVE_SQUISH) && defined(MORVEX_HAVE_PNG) && \
    defined(MORVEX_HAVE_IMAGEQUANT)
    return true;
#else
    return false;
#endif
}

// The export file name of the entry: "hull_26000_4800.bmp", with ".png" for PNG.
std::string file_name(LibraryKind kind, const ImageEntry& entry, bool png) {
    std::string name = *morvex::export_name(kind, entry.record);
    name.erase(0, name.rfind('\\') + 1);
    return png ? name.substr(0, name.size() - 4) + ".png" : name;
}

// True when the kind's row-run export decoder reads the entry's data in full.
bool exports_as_today(const ImageEntry& entry) {
    Palette palette = entry.palette;
    return decode_row_run_export(int(entry.record.block_width), int(entry.record.block_height),
                                 entry.pixels, palette)
        .complete;
}

std::string kind_test_name(LibraryKind kind) {
    std::string name(kind_name(kind));
    name[0] = char(std::toupper(name[0]));
    return name;
}

class CliExportEveryFormat : public ::testing::TestWithParam<std::tuple<LibraryKind, bool>> {};

TEST_P(CliExportEveryFormat, WritesEveryEntryThatDecodesAndReportsTheUnknownOne) {
    const auto [kind, png] = GetParam();
    if (!every_decoder_built()) {
        GTEST_SKIP() << "built without one of liblzma, libsquish, libpng, libimagequant";
    }
    if (png && testing::pillow_python().empty()) {
        GTEST_SKIP() << "no Python with Pillow";
    }
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    const EveryFormatLibrary made = testing::write_every_format_library(kind, library);
    const Result<LibraryContents> contents = read_entries(library);
    ASSERT_TRUE(contents.ok()) << contents.error();
    ASSERT_EQ(contents->entries.size(), made.entries.size());
    const fs::path out = folder.path() / "out";
    fs::create_directory(out);

    std::vector<std::string> args = {"export", std::string(kind_name(kind)), library, out.string()};
    if (png) {
        args.insert(args.begin() + 1, "--png");
    }
    const CliRun run = testing::run_cli(args, folder.path());
    EXPECT_EQ(run.exit_code, 1);

    std::string wrote;
    std::string expected_err;
    for (std::size_t i = 0; i < made.entries.size(); ++i) {
        const EveryFormatEntry& e = made.entries[i];
        const ImageEntry& entry = contents->entries[i];
        const fs::path path = out / file_name(kind, entry, png);
        SCOPED_TRACE(e.label + " " + path.string());
        const std::string skipped = "export: skipped entry " + std::to_string(e.ordinal) +
                                    " (group id " + std::to_string(e.group_id) + ", image id " +
                                    std::to_string(e.image_id) + "): did not decode: ";
        if (e.format == PixelFormat::Unknown) {
            EXPECT_FALSE(fs::exists(path));
            expected_err += skipped + "its image format 99 is none the program decodes\n";
            continue;
        }
        // Export BMP of the kind's own row-run format stays what it always was: the export
        // decoder's, which misreads some data the game draws (a byte-run op ends its row).
        if (!png && e.format == PixelFormat::RowRun && !exports_as_today(entry)) {
            EXPECT_FALSE(fs::exists(path));
            expected_err += skipped + "its row-run data does not end after exactly " +
                            std::to_string(e.height) + " rows\n";
            continue;
        }
        wrote += "wrote " + path.string() + "\n";
        if (!png) {
            const Result<BmpFile> bmp = read_bmp_file(path.string());
            ASSERT_TRUE(bmp.ok()) << bmp.error();
            EXPECT_EQ(bmp->bits_per_pixel, 8);
            EXPECT_EQ(bmp->width, e.width);
            EXPECT_EQ(bmp->height, e.height);
            continue;
        }
        const std::optional<testing::PillowPicture> read =
            testing::pillow_read(path, folder.path());
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->mode, "RGBA");
        const DecodedRgba decoded = decode_entry_rgba(entry);
        ASSERT_TRUE(decoded.complete);
        EXPECT_EQ(read->image.width, e.width);
        EXPECT_EQ(read->image.height, e.height);
        EXPECT_TRUE(read->image.pixels == decoded.image.pixels);
        if (e.exact) {
            EXPECT_TRUE(read->image.pixels == e.exact->pixels);
        }
    }
    EXPECT_EQ(run.out, wrote);
    EXPECT_EQ(run.err, expected_err);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliExportEveryFormat,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Bool()),
                         [](const auto& info) {
                             return kind_test_name(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Png" : "Bmp");
                         });

// The number renumber takes as OLD and NEW: the image id, for SHIP the group id.
int stored_number(LibraryKind kind, const ImageRecord& record) {
    return kind == LibraryKind::Ship ? record.group_id : record.image_id;
}

// A free number of the kind for the k-th renumbered entry.
int new_number(LibraryKind kind, int k) {
    switch (kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map:
            return 60000 + 100 * k;
        case LibraryKind::Ship:
            return 20100 + k;
        case LibraryKind::Mission:
            return 1500 + k;  // small mission pictures: image ids 1000 to 1999
    }
    return 0;
}

class CliRenumberEveryFormat : public ::testing::TestWithParam<LibraryKind> {};

TEST_P(CliRenumberEveryFormat, AnEntryOfAnotherFormatTakesItsNewNumberAndKeepsItsPicture) {
    const LibraryKind kind = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    const EveryFormatLibrary made = testing::write_every_format_library(kind, library);
    const Result<LibraryContents> before = read_entries(library);
    ASSERT_TRUE(before.ok()) << before.error();

    int k = 0;
    for (const EveryFormatEntry& e : made.entries) {
        if (e.format == own_format(kind) || e.format == PixelFormat::Unknown) {
            continue;
        }
        SCOPED_TRACE(e.label);
        const ImageEntry& old_entry = before->entries[std::size_t(e.ordinal - 1)];
        const int old_number = stored_number(kind, old_entry.record);
        const int number = new_number(kind, ++k);
        const CliRun run = testing::run_cli(
            {"renumber", std::string(kind_name(kind)), library, std::to_string(e.ordinal),
             std::to_string(old_number), std::to_string(number)},
            folder.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;

        const Result<LibraryContents> after = read_entries(library);
        ASSERT_TRUE(after.ok()) << after.error();
        ASSERT_EQ(after->entries.size(), before->entries.size());
        const ImageEntry& entry = after->entries[std::size_t(e.ordinal - 1)];
        EXPECT_EQ(stored_number(kind, entry.record), number);
        ImageRecord unchanged = entry.record;
        (kind == LibraryKind::Ship ? unchanged.group_id : unchanged.image_id) =
            std::uint16_t(old_number);
        EXPECT_EQ(unchanged, old_entry.record);
        EXPECT_EQ(entry.palette, old_entry.palette);
        EXPECT_EQ(entry.pixels, old_entry.pixels);
        const DecodedRgba was = decode_entry_rgba(old_entry);
        const DecodedRgba is = decode_entry_rgba(entry);
        EXPECT_EQ(is.complete, was.complete);
        EXPECT_TRUE(is.image.pixels == was.image.pixels);
    }
    EXPECT_EQ(k, 6);  // 7, 25, 25C, BC3, BC5 and BC7
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliRenumberEveryFormat, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return kind_test_name(info.param); });

}  // namespace
}  // namespace morvex
