// SPDX-License-Identifier: GPL-3.0-or-later
// pack after each kind of change to an unpacked folder: a picture edited, added, removed or
// renumbered, a BC7 picture edited with and without --format, and the refusals, each of which
// names the file and leaves the library as it was. The packed entries are read back through
// the tests' own decoders.
#include <gtest/gtest.h>

#include <functional>

#include "demo/demo_game.h"
#include "library/codecs/bgra32_codec.h"
#include "library/container/container.h"
#include "library/folder/folder_manifest.h"
#include "library/folder/folder_pack.h"
#include "library/folder/folder_unpack.h"
#include "library/picture_files/png_file.h"
#include "tests/library/container_fixture.h"
#include "tests/library/folder/folder_fixture.h"
#include "tests/support/every_format_library.h"
#include "tests/support/stored_picture_decoder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ScratchFolder;

// Palette PNG files are written and read through libpng only (not where stb_image stands in).
bool palette_pngs() {
    // The smallest probe there is: one pixel of index 0, a palette of one colour and no alpha
    // table.
    IndexedImage one{1, 1, {kBlack}, {}, {0}};
    return encode_indexed_png(one).ok();
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave the helper and the test would run on. It comes first in a test, before a
// fixture unpacks anything.
#define SKIP_WITHOUT_PALETTE_PNGS()                           \
    if (!palette_pngs()) {                                    \
        GTEST_SKIP() << "no palette PNG files in this build"; \
    }

// A demo SHIP library unpacked into scratch/ship.
struct UnpackedShip {
    // Must stay the first member: library and dir are initialised from it, and members are
    // initialised in the order of their declaration.
    ScratchFolder scratch;
    std::string library = scratch.file("SHIP.DAT");
    fs::path dir = scratch.path() / "ship";
    // The library's bytes before any pack, against which a refusal is checked and from which a
    // BEFORE.DAT can be written once pack has replaced the library.
    Bytes original;

    // The checks are EXPECT because the ASSERT macros contain a return statement that a
    // constructor does not allow.
    UnpackedShip() {
        // The demo game gets a folder of its own, local to the constructor. Its library is copied
        // into scratch, which lives as long as the struct.
        ScratchFolder game;
        EXPECT_TRUE(demo::write_demo_game(game.path().string()));
        fs::copy_file(game.path() / "Resdata" / "SHIPDEMO.DAT", library);
        original = testing::read_bytes(library);
        EXPECT_TRUE(unpack_library(library, dir));
    }
    // Joins any name to the folder, so it serves for library.toml as well as for pictures.
    std::string png(const std::string& name) const { return (dir / name).string(); }
};

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Changes the first match only, so from must be long enough to single out its place. When it is
// not found the file stays untouched and the test is marked failed, but the ASSERT leaves only
// this helper and the caller goes on.
void replace_in_file(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = text_of(testing::read_bytes(path));
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    testing::write_bytes(path, Bytes(text.begin(), text.end()));
}

// The picture an indexed PNG shows: palette colour and tRNS alpha of each index.
RgbaImage shown(const IndexedImage& image) {
    RgbaImage out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // One byte a pixel, row after row. The cast comes before the multiplication so that
            // the offset is computed in std::size_t and not in int.
            const std::uint8_t i = image.pixels[std::size_t(y) * image.width + x];
            std::uint8_t* p = out.at(x, y);
            p[0] = red(image.palette[i]);
            p[1] = green(image.palette[i]);
            p[2] = blue(image.palette[i]);
            // The alpha table may be shorter than the palette, and indices past its end are
            // opaque: with one alpha value, index 0 takes it and index 3 gets 255.
            p[3] = i < image.alpha.size() ? image.alpha[i] : 255;
        }
    }
    return out;
}

// Equal where it is seen: the same alpha everywhere, the same colour where alpha is not 0.
void expect_same_picture(const RgbaImage& a, const RgbaImage& b) {
    // The sizes are checked first and fatally, because the loops use a's size to index both
    // pictures.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int wrong = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = b.at(x, y);
            // The condition adds 0 or 1. Two pixels of alpha 0 with different colours add 0; the
            // same two colours at alpha 255 add 1.
            wrong += p[3] != q[3] || (p[3] != 0 && (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]));
        }
    }
    // Checked once after the loops, so a wrong picture gives one failure with a count instead of
    // one for every pixel.
    EXPECT_EQ(wrong, 0);
}

// Gives the first entry of the group, or nullptr when there is none. The pointer leads into
// contents and must not outlive it.
const ImageEntry* entry_of_group(const LibraryContents& contents, std::uint16_t group) {
    for (const ImageEntry& e : contents.entries) {
        if (e.record.group_id == group) {
            return &e;
        }
    }
    return nullptr;
}

// The function returns a value, so a fatal ASSERT cannot be used. A file that does not parse marks
// the test failed and gives an empty image.
IndexedImage read_indexed(const std::string& path) {
    Result<IndexedImage> image = parse_indexed_png(testing::read_bytes(path));
    EXPECT_TRUE(image) << image.error();
    return image ? *image : IndexedImage{};
}

void write_indexed(const std::string& path, const IndexedImage& image) {
    Result<std::vector<std::uint8_t>> bytes = encode_indexed_png(image);
    ASSERT_TRUE(bytes) << bytes.error();
    testing::write_bytes(path, *bytes);
}

TEST(PackChanges, AnEditedPictureIsStoredWithItsIndicesAndTheOthersKeepTheirBytes) {
    SKIP_WITHOUT_PALETTE_PNGS();
    UnpackedShip ship;
    IndexedImage image = read_indexed(ship.png("ship_20002.png"));
    // Draws 100 pixels, x from 40 to 139 in row 90. The picture must be wider than 139 and its
    // palette must have an entry 3.
    for (int x = 40; x < 140; ++x) {
        image.pixels[std::size_t(90) * image.width + x] = 3;  // a stripe of palette entry 3
    }
    write_indexed(ship.png("ship_20002.png"), image);
    // The library packed to is the one the folder was unpacked from, so its old content is
    // replaced.
    ASSERT_TRUE(pack_folder(ship.dir, ship.library));

    const Result<LibraryContents> packed = read_entries(ship.library);
    const Result<LibraryContents> before = read_entries(ship.scratch.file("SHIP.DAT"));
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->entries.size(), 24u);
    const ImageEntry* edited = entry_of_group(*packed, 20002);
    ASSERT_NE(edited, nullptr);
    // The palette comes back in the same order, so the picture was stored by its indices and not
    // reduced to a new palette.
    EXPECT_EQ(edited->palette, image.palette);
    const auto decoded = testing::decode_stored_row_run(180, 180, edited->pixels, edited->palette);
    ASSERT_TRUE(decoded);
    // Compared as shown colours, where differences under fully transparent pixels do not count.
    expect_same_picture(*decoded, shown(image));
    // Unpacked again, the other pictures are the same files.
    const fs::path again = ship.scratch.path() / "again";
    ASSERT_TRUE(unpack_library(ship.library, again));
    auto old_files = testing::folder_files(ship.dir);
    auto new_files = testing::folder_files(again);
    for (const auto& [name, bytes] : old_files) {
        // The manifest is left out because it describes the entries, one of which has changed. The
        // edited ship_20002.png is compared as well. A file absent from the second folder shows up
        // too, since the map's operator[] then gives empty bytes.
        if (name != "library.toml") {
            EXPECT_TRUE(new_files[name] == bytes) << name;
        }
    }
}

TEST(PackChanges, APictureWithNoLineIsAddedUnderTheNumberOfItsName) {
    SKIP_WITHOUT_PALETTE_PNGS();
    UnpackedShip ship;
    // The copy gets no line in library.toml, so its group number can come only from its name.
    fs::copy_file(ship.png("ship_20002.png"), ship.png("ship_20030.png"));
    ASSERT_TRUE(pack_folder(ship.dir, ship.library));
    const Result<LibraryContents> packed = read_entries(ship.library);
    ASSERT_TRUE(packed);
    // The 24 entries of the demo library and the new one.
    ASSERT_EQ(packed->entries.size(), 25u);
    EXPECT_EQ(packed->groups.back().group_id, 20030);
    const ImageEntry& added = packed->entries.back();
    EXPECT_EQ(added.record.group_id, 20030);
    EXPECT_EQ(added.record.image_format, kFormatRowRun);
    // The added picture is a copy of ship_20002.png, so that file serves as the expected picture.
    const auto decoded = testing::decode_stored_row_run(180, 180, added.pixels, added.palette);
    ASSERT_TRUE(decoded);
    expect_same_picture(*decoded, shown(read_indexed(ship.png("ship_20002.png"))));
}

TEST(PackChanges, ALineWhosePictureIsGoneRemovesItsEntry) {
    SKIP_WITHOUT_PALETTE_PNGS();
    UnpackedShip ship;
    // The line in library.toml stays; the absent picture alone is what removes the entry.
    fs::remove(ship.png("ship_20003.png"));
    ASSERT_TRUE(pack_folder(ship.dir, ship.library));
    const Result<LibraryContents> packed = read_entries(ship.library);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->entries.size(), 23u);
    // The removed entry was the only one of its group, so the group goes with it.
    EXPECT_EQ(packed->header.group_count, 23);
    EXPECT_EQ(entry_of_group(*packed, 20003), nullptr);
    EXPECT_NE(entry_of_group(*packed, 20004), nullptr);
}

TEST(PackChanges, APictureRenumberedByItsNameAndLineKeepsItsPlaceAndBytes) {
    SKIP_WITHOUT_PALETTE_PNGS();
    UnpackedShip ship;
    // The file's name and its manifest line have to change together: a name that gives another
    // number than the line is refused, as the NameAndLineDisagree case shows.
    fs::rename(ship.png("ship_20004.png"), ship.png("ship_20040.png"));
    const std::string manifest = ship.png("library.toml");
    // The search text depends on the order in which unpack writes the keys: file, format, group.
    // If that order changes, replace_in_file finds nothing and fails the test.
    replace_in_file(manifest, "file = 'ship_20004.png', format = 23, group = 20004",
                    "file = 'ship_20040.png', format = 23, group = 20040");
    ASSERT_TRUE(pack_folder(ship.dir, ship.library));
    // pack has already replaced SHIP.DAT, so the state before it is written from the saved bytes
    // under another name and read from there.
    const Result<LibraryContents> before = [&] {
        testing::write_bytes(ship.scratch.file("BEFORE.DAT"), ship.original);
        return read_entries(ship.scratch.file("BEFORE.DAT"));
    }();
    const Result<LibraryContents> packed = read_entries(ship.library);
    ASSERT_TRUE(packed);
    ASSERT_TRUE(before);
    ASSERT_EQ(packed->entries.size(), 24u);
    // Index 3 is the place that 20004 held. The entry stays there under its new number and is not
    // sorted behind the higher ones.
    EXPECT_EQ(packed->entries[3].record.group_id, 20040);
    EXPECT_EQ(packed->groups[3].group_id, 20040);
    EXPECT_EQ(packed->entries[3].pixels, before->entries[3].pixels);
    EXPECT_EQ(packed->entries[3].palette, before->entries[3].palette);
}

TEST(PackChanges, APictureAddedToALibraryOfNoKindGoesToTheGroupOfItsFolder) {
    ScratchFolder scratch;
    const std::string library = scratch.file("LIB.DAT");
    testing::write_bytes(library, testing::generic_library(false));
    const fs::path dir = scratch.path() / "lib";
    ASSERT_TRUE(unpack_library(library, dir));
    RgbaImage picture(5, 4);
    // 5 x 4 pixels give 80 bytes, and the cast wraps the values at 256: byte 20 is 260 - 256 = 4.
    // No alpha byte comes out as 0, so every pixel's colour is visible.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = std::uint8_t(i * 13);
    }
    const Result<std::vector<std::uint8_t>> png = encode_png(picture);
    ASSERT_TRUE(png) << png.error();
    // In this library the folder names the group and the file the image: 200/7.png becomes image 7
    // of group 200.
    testing::write_bytes((dir / "200" / "7.png").string(), *png);
    fs::remove(dir / "100" / "1.png");
    ASSERT_TRUE(pack_folder(dir, library));
    const Result<LibraryContents> packed = read_entries(library);
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->groups.size(), 3u);
    EXPECT_EQ(packed->groups[0].image_count, 1);  // 100/1 removed
    EXPECT_EQ(packed->groups[1].image_count, 2);  // 200/7 added
    // Group 100 shrank to one entry, so group 200 must begin earlier than before, right behind the
    // data that is left.
    EXPECT_EQ(packed->groups[1].data_offset, packed->groups[0].data_length);
    // Index 2, because 100/2 and 200/1 come first once 100/1 is gone; the new entry stands last in
    // its group.
    const ImageEntry& added = packed->entries[2];
    EXPECT_EQ(added.record.group_id, 200);
    EXPECT_EQ(added.record.image_id, 7);
    EXPECT_EQ(added.record.image_format, kFormat32Bit);
    EXPECT_EQ(added.record.width, 5);
    // Format 25 stores four bytes a pixel without compression, so both sides hold 80 bytes. The
    // check is fatal because the loop indexes both by this size.
    ASSERT_EQ(added.pixels.size(), picture.pixels.size());
    for (std::size_t i = 0; i < added.pixels.size(); i += 4) {
        EXPECT_EQ(added.pixels[i], picture.pixels[i + 2]);  // blue, green, red, alpha
        EXPECT_EQ(added.pixels[i + 2], picture.pixels[i]);
        EXPECT_EQ(added.pixels[i + 3], picture.pixels[i + 3]);
    }
}

// Each refusal names the file and leaves the library unchanged.
struct Refusal {
    std::string name;
    // Runs on a freshly unpacked folder just before it is packed, and does the one thing that must
    // be refused.
    std::function<void(UnpackedShip&)> change;
    std::string says;
};

std::vector<Refusal> refusals() {
    return {
        {"NumberTwice",
         [](UnpackedShip& s) {
             // The x keeps the file apart from the existing ship_20005.png. The line is changed to
             // 20005 as well, so what remains wrong is two pictures claiming one number.
             fs::rename(s.png("ship_20004.png"), s.png("ship_20005x.png"));
             replace_in_file(s.png("library.toml"),
                             "file = 'ship_20004.png', format = 23, group = 20004",
                             "file = 'ship_20005x.png', format = 23, group = 20005");
         },
         "given to"},
        {"NumberOutsideTheKindsRange",
         [](UnpackedShip& s) { fs::copy_file(s.png("ship_20002.png"), s.png("ship_20999.png")); },
         "ship_20999.png"},
        {"NameAndLineDisagree",
         [](UnpackedShip& s) {
             // Only the line changes; the file is still called ship_20006.png, and the two numbers
             // contradict each other.
             replace_in_file(s.png("library.toml"), "group = 20006", "group = 20060");
         },
         "ship_20006.png: its name gives 20006"},
        {"NameWithoutNumber",
         [](UnpackedShip& s) { fs::copy_file(s.png("ship_20002.png"), s.png("my ship.png")); },
         "my ship.png"},
        {"PictureOfAnotherSize",
         [](UnpackedShip& s) {
             // A readable PNG of the wrong size: 4 x 4 with 16 indices, all pointing to the one
             // palette colour. It shows that the refusal is about the size and not about a damaged
             // file.
             IndexedImage small;
             small.width = 4;
             small.height = 4;
             small.palette = {kBlack};
             small.pixels.assign(16, 0);
             write_indexed(s.png("ship_20002.png"), small);
         },
         "ship_20002.png: it is 4 x 4"},
        {"DamagedPicture",
         [](UnpackedShip& s) {
             // Three bytes are shorter than the eight-byte PNG signature, so no reader can take
             // this for a picture.
             testing::write_bytes(s.png("ship_20002.png"), {1, 2, 3});
         },
         "ship_20002.png"},
        {"ManifestLeavesTheFolder",
         [](UnpackedShip& s) {
             // The path is caught when the manifest is read, so the error names the line, counted
             // from 1, and not a picture.
             replace_in_file(s.png("library.toml"), "file = 'ship_20002.png'",
                             "file = '../ship_20002.png'");
         },
         "library.toml, entry 2"},
    };
}

class PackRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PackRefusal, NamesTheFileAndLeavesTheLibraryUnchanged) {
    SKIP_WITHOUT_PALETTE_PNGS();
    UnpackedShip ship;
    GetParam().change(ship);
    const Status packed = pack_folder(ship.dir, ship.library);
    ASSERT_FALSE(packed);
    EXPECT_NE(packed.error().find(GetParam().says), std::string::npos) << packed.error();
    // The folder is packed onto the library itself, so a refusal that came after writing had begun
    // would show here.
    EXPECT_TRUE(testing::read_bytes(ship.library) == ship.original);
}

INSTANTIATE_TEST_SUITE_P(Folders, PackRefusal, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return info.param.name; });

// The BC7 picture of the every-format SHIP library, edited.
struct EditedBc7 {
    ScratchFolder scratch;
    std::string library = scratch.file("SHIP.DAT");
    fs::path dir = scratch.path() / "ship";
    Bytes original;
    RgbaImage edited;
    std::string name;

    EditedBc7() {
        // The returned description tells which group holds which pixel format, so the BC7
        // picture's file name is derived from it and not fixed here.
        const auto made = testing::write_every_format_library(LibraryKind::Ship, library);
        original = testing::read_bytes(library);
        EXPECT_TRUE(unpack_library(library, dir));
        name = "ship_" + std::to_string(made.find(PixelFormat::Bc7)->group_id) + ".png";
        Result<RgbaImage> image = parse_png(testing::read_bytes((dir / name).string()));
        EXPECT_TRUE(image);
        edited = *image;
        // Paints the first 50 pixels of row 60 opaque red, so the picture must be at least 50 wide
        // and 61 high.
        for (int x = 0; x < 50; ++x) {
            std::uint8_t* p = edited.at(x, 60);
            p[0] = 255;
            p[1] = 0;
            p[2] = 0;
            p[3] = 255;
        }
        // Only the PNG file changes, not its manifest line. The pixels stay in edited as the
        // expected result for the conversion tests.
        testing::write_bytes((dir / name).string(), *encode_png(edited));
    }
};

TEST(PackChanges, AnEditedBc7PictureIsRefusedByName) {
    SKIP_WITHOUT_PALETTE_PNGS();
    EditedBc7 bc7;
    const Status packed = pack_folder(bc7.dir, bc7.library);
    ASSERT_FALSE(packed);
    // The message has to carry the file's name and both ways out, since the user can act on
    // nothing else.
    EXPECT_NE(packed.error().find(bc7.name + " changed, and BC7 pictures are not encoded here: "
                                             "convert it with --format 25C, or restore it"),
              std::string::npos)
        << packed.error();
    EXPECT_TRUE(testing::read_bytes(bc7.library) == bc7.original);
}

TEST(PackChanges, AnEditedBc7PictureIsStoredAsFormat25WhenAsked) {
    SKIP_WITHOUT_PALETTE_PNGS();
    EditedBc7 bc7;
    PackOptions options;
    options.convert = PackConversion::Raw32;
    ASSERT_TRUE(pack_folder(bc7.dir, bc7.library, options));
    const Result<LibraryContents> packed = read_entries(bc7.library);
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->entries.size(), 8u);
    // Index 6 is the BC7 entry of the eight; its place does not change when its format does.
    const ImageEntry& entry = packed->entries[6];
    EXPECT_EQ(entry.record.image_format, kFormat32Bit);
    // Raw and compressed pictures share the format number 25, and colour_count tells them apart: 0
    // here, 1 for the LZMA form.
    EXPECT_EQ(entry.record.colour_count, 0u);
    // Format 25 is blue, green, red, alpha a pixel.
    ASSERT_EQ(entry.pixels.size(), bc7.edited.pixels.size());
    // Swaps the first and third byte of each pixel back, so that the whole buffer can be compared
    // with the edited picture in one step.
    RgbaImage stored(bc7.edited.width, bc7.edited.height);
    for (std::size_t i = 0; i < entry.pixels.size(); i += 4) {
        stored.pixels[i] = entry.pixels[i + 2];
        stored.pixels[i + 1] = entry.pixels[i + 1];
        stored.pixels[i + 2] = entry.pixels[i];
        stored.pixels[i + 3] = entry.pixels[i + 3];
    }
    // Stricter than expect_same_picture: raw storage loses nothing, so the bytes must agree even
    // where alpha is 0.
    EXPECT_TRUE(stored.pixels == bc7.edited.pixels);
}

#ifdef MORVEX_HAVE_LZMA
TEST(PackChanges, AnEditedBc7PictureIsStoredAs25CWhenAsked) {
    SKIP_WITHOUT_PALETTE_PNGS();
    EditedBc7 bc7;
    PackOptions options;
    options.convert = PackConversion::Lzma32;
    ASSERT_TRUE(pack_folder(bc7.dir, bc7.library, options));
    const Result<LibraryContents> packed = read_entries(bc7.library);
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->entries.size(), 8u);
    const ImageEntry& entry = packed->entries[6];
    EXPECT_EQ(entry.record.image_format, kFormat32Bit);
    EXPECT_EQ(entry.record.colour_count, 1u);
    // The decoder is given the size by its caller, here from the edited picture.
    const DecodedRgba decoded = decode_lzma32(bc7.edited.width, bc7.edited.height, entry.pixels);
    // Checked first, so that a stream that ends early is reported as such and not as wrong pixels.
    ASSERT_TRUE(decoded.complete);
    EXPECT_TRUE(decoded.image.pixels == bc7.edited.pixels);
    // The other entries keep their bytes.
    const Result<LibraryContents> before = [&] {
        testing::write_bytes(bc7.scratch.file("BEFORE.DAT"), bc7.original);
        return read_entries(bc7.scratch.file("BEFORE.DAT"));
    }();
    ASSERT_TRUE(before);
    // Every index but 6, the converted entry. The message adds 1 to match the numbering from 1
    // used in the manifest errors.
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 7u}) {
        EXPECT_EQ(packed->entries[i].pixels, before->entries[i].pixels) << "entry " << i + 1;
    }
}
#endif

}  // namespace
}  // namespace morvex
