// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli check GAME_FOLDER over the demo game folder and over copies of it that each hold
// one thing the game would not read as meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "demo/demo_game.h"
#include "game_data/game_executable.h"
#include "library/base/byte_order.h"
#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "picture_files.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::CliRun;
using testing::ScratchFolder;

const std::vector<std::string> kDemoResdata = {
    std::string(demo::kHullLibrary), std::string(demo::kMapLibrary),
    std::string(demo::kShipLibrary), std::string(demo::kOldShipLibrary),
    std::string(demo::kMissionLibrary)};

// Takes a name as resdata.txt spells it, with backslashes, and turns them into slashes, because
// outside Windows a backslash would be an ordinary character of the file name.
fs::path in_game(const fs::path& game, std::string relative) {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return game / relative;
}

// Binary mode keeps the CR LF pairs as given; in text mode Windows would write an extra CR before
// the LF. An existing file is replaced whole.
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The last line gets its CR LF too, and an empty string becomes an empty line, which some cases
// rely on.
void write_resdata(const fs::path& game, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    write_text(game / "resdata.txt", text);
}

// Works on its own copy of the list, so kDemoResdata stays as it is for the next case. With
// `first` the additions go ahead of the demo's libraries, which matters because the first copy of
// a number wins.
std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more,
                              bool first = false) {
    lines.insert(first ? lines.begin() : lines.end(), more.begin(), more.end());
    return lines;
}

// A library of the kind below the game folder holding the entries (made as the programs
// make them).
void write_library(const fs::path& game, const std::string& relative, LibraryKind kind,
                   const std::vector<testing::PictureEntry>& entries) {
    testing::write_library(kind, in_game(game, relative).string(), entries);
}

// Sets the alpha byte of every run-op pixel of the library's row-run entries, as an older
// encoder wrote it.
void set_run_alphas(const fs::path& path, std::uint8_t alpha) {
    // Walks the raw bytes instead of decoding and encoding again, so nothing but the alpha bytes
    // changes and all lengths stay valid. The library must hold row-run entries only, since the
    // walk does not look at an entry's format.
    Bytes bytes = testing::read_bytes(path.string());
    // The 16-bit counts at offsets 10 and 12 are those of the group records and the image entries;
    // the first entry follows the last group record.
    std::size_t pos = kHeaderSize + read_u16(&bytes[10]) * kGroupRecordSize;
    for (int n = 0; n < read_u16(&bytes[12]); ++n) {
        // The length at offset 14 of an entry counts the bytes after its first 18, so this is
        // where the next entry begins.
        const std::size_t next = pos + 18 + read_u32(&bytes[pos + 14]);
        // Skips the 62 bytes ahead of the colour table and then the table, 3 bytes a colour, to
        // reach the first row.
        std::size_t p = pos + 62 + 3 * read_u32(&bytes[pos + 58]);
        // A row starts with its number of ops, and a count of 0 ends the picture; the bound at
        // `next` stops the walk where that 0 is absent.
        while (p < next && bytes[p] != 0) {
            const int ops = bytes[p++];
            for (int k = 0; k < ops; ++k) {
                const int op = bytes[p++];
                // Ops 128 to 191 are runs of op - 128 pixels with two bytes each, alpha first: op
                // 130 sets the bytes at p and p + 2 and moves p on by 4. Other ops are taken as a
                // single byte.
                for (int i = 0; op >= 128 && op < 192 && i < op - 128; ++i, p += 2) {
                    bytes[p] = alpha;
                }
            }
        }
        pos = next;
    }
    testing::write_bytes(path.string(), bytes);
}

// A SHIP library of `count` group records (ids from `first_group` on) and no image: each
// takes a slot of the game's picture catalogue.
void write_group_library(const fs::path& game, const std::string& relative, int count,
                         std::uint16_t first_group) {
    FileHeader header;
    header.kind_code = std::uint32_t(kind_code(LibraryKind::Ship));
    header.group_count = std::uint16_t(count);
    // The block length has to agree with the group count, or the header would contradict the
    // records that follow.
    header.group_block_length = std::uint32_t(kGroupRecordSize) * std::uint32_t(count);
    const HeaderBytes head = header.serialize();
    Bytes bytes(head.begin(), head.end());
    for (int n = 0; n < count; ++n) {
        GroupRecord group;
        group.group_id = std::uint16_t(first_group + n);
        const GroupRecordBytes record = group.serialize();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    testing::write_bytes(in_game(game, relative).string(), bytes);
}

// A BATTLE/MISSION library of two small mission pictures of format 25 (raw pixels), the first
// with `extra` bytes after its pixels.
void write_padded_library(const fs::path& game, const std::string& relative, std::uint32_t extra) {
    std::vector<testing::TestEntry> entries;
    for (const std::uint16_t id : {1050, 1051}) {
        // The record's length includes the extra bytes: 100 x 75 pixels of 4 bytes are 30000, so
        // an `extra` of 10 makes the first entry 30010 long. The file is therefore consistent, and
        // only the picture size shows the surplus.
        const std::uint32_t bytes = 100 * 75 * 4 + (id == 1050 ? extra : 0);
        testing::TestEntry e;
        e.record = *make_image_record(kFormat32Bit, 100, 75, kMissionGroupId, id, 0, bytes);
        e.pixels = Bytes(bytes, 0x80);
        entries.push_back(e);
    }
    testing::write_bytes(in_game(game, relative).string(),
                         testing::one_group_library(std::uint32_t(kind_code(LibraryKind::Mission)),
                                                    kMissionGroupId, entries));
}

// Overwrites two bytes in place, so the file keeps its size and all other offsets. Both bytes must
// lie inside the file.
void patch_u16(const fs::path& exe, std::uint32_t offset, std::uint16_t value) {
    Bytes bytes = testing::read_bytes(exe.string());
    write_u16(&bytes[offset], value);
    testing::write_bytes(exe.string(), bytes);
}

// Hands line `line`, counted from 1, to `edit` without its CR LF and puts the result in its place,
// leaving the other lines alone. The file must have that many lines, as the search does not check
// for running out of them.
void edit_shiplist_line(const fs::path& game, int line,
                        const std::function<std::string(std::string)>& edit) {
    std::ifstream in(game / "shiplist.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    for (int n = 1; n < line; ++n) {
        // The 2 steps over the CR LF just found, to the first character of the next line.
        start = text.find("\r\n", start) + 2;
    }
    const std::size_t end = text.find("\r\n", start);
    text.replace(start, end - start, edit(text.substr(start, end - start)));
    write_text(game / "shiplist.txt", text);
}

// One spoiled game folder: what to change in a copy of the demo, and the lines check prints
// before its summary.
struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    std::string name;
    // Gets the root of a fresh copy and may change anything in it.
    std::function<void(const fs::path& game)> spoil;
    // In the order printed. None may be an empty string, because the test looks at the last
    // character to choose between a whole match and a match of the start.
    std::vector<std::string> findings;
    // The last line printed. Notes are not counted in it.
    std::string summary;
    // 1 as soon as there is an error; warnings and notes alone leave it at 0.
    int exit_code;
};

// GoogleTest finds this overload by argument lookup and prints the case's name with a failure
// instead of the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// Apart from the untouched demo in the first row, a case should cause no finding but those it
// lists, so the libraries it adds must be sound in all other respects.
const CheckCase kCases[] = {
    {"Demo", [](const fs::path&) {}, {}, "0 errors, 0 warnings", 0},
    {"ResdataEmptyLineBeforeALibrary",
     [](const fs::path& game) {
         write_library(game, "Resdata\\EXTRA.DAT", LibraryKind::Map, {});
         write_resdata(game, with(kDemoResdata, {"", "Resdata\\EXTRA.DAT"}));
     },
     {"error: resdata.txt:6: The game stops reading at the empty line 6: the libraries after it "
      "are not loaded"},
     "1 errors, 0 warnings",
     1},
    {"ResdataEmptyLinesAtTheEnd",
     [](const fs::path& game) {
         write_resdata(game, with(kDemoResdata, {"", ""}));
     },
     {},
     "0 errors, 0 warnings",
     0},
    {"ResdataLongerThan10000Bytes",
     [](const fs::path& game) {
         // 97 lines of 102 characters each, naming empty libraries, reach past 10000 bytes.
         std::vector<std::string> lines = kDemoResdata;
         for (int n = 0; n < 97; ++n) {
             // The length is 8 + 87 + 3 + 4 = 102. Counting from 100 keeps the number at three
             // digits and the names distinct once the letters repeat after 26.
             const std::string name = "Resdata\\" + std::string(87, char('A' + n % 26)) +
                                      std::to_string(100 + n) + ".DAT";
             write_library(game, name, LibraryKind::Map, {});
             lines.push_back(name);
         }
         write_resdata(game, lines);
     },
     // Lines 1..5 take 108 bytes, then 104 a line: line 101 runs from 9988 to 10090.
     {"error: resdata.txt:101: The game reads only the first 10000 bytes: lines from 101 on are "
      "ignored"},
     "1 errors, 0 warnings",
     1},
    {"ResdataLineLongerThan255",
     [](const fs::path& game) {
         write_library(game, "Resdata\\EMPTY.DAT", LibraryKind::Map, {});
         // 17 characters of name and 250 spaces make 267. The cut falls among the spaces, so the
         // name survives and the library is still found.
         write_resdata(game, with(kDemoResdata, {"Resdata\\EMPTY.DAT" + std::string(250, ' ')}));
     },
     {"error: resdata.txt:6: Line 6 is longer than 255 characters: the game cuts it after "
      "character 255 and reads the name \"Resdata\\EMPTY.DAT\""},
     "1 errors, 0 warnings",
     1},
    {"ResdataLineCutToANameThatDoesNotExist",
     [](const fs::path& game) {
         // 8 + 250 + 4 = 262 characters; the first 255 keep the folder and 247 of the letters and
         // lose the extension.
         const std::string name = "Resdata\\" + std::string(250, 'L') + ".DAT";
         write_resdata(game, with(kDemoResdata, {name}));
     },
     {"error: resdata.txt:6: Line 6 is longer than 255 characters: the game cuts it after "
      "character 255 and reads the name \"Resdata\\" +
      std::string(247, 'L') + "\", which does not exist"},
     "1 errors, 0 warnings",
     1},
    {"ResdataCarriageReturnInsideALine",
     [](const fs::path& game) {
         std::vector<std::string> lines = kDemoResdata;
         lines[0] += "\r" + lines[1];
         lines.erase(lines.begin() + 1);
         write_resdata(game, lines);
     },
     {"error: resdata.txt:1: a carriage return inside the line: the game reads "
      "\"Resdata\\HULLDEMO.DAT\\rResdata\\MAPDEMO.DAT\" as one name, which does not exist",
      "warning: xwingalliance.exe: 71 HULL numbers of crafts are in no listed library (first: "
      "craft 1 100, craft 2 200, craft 3 300, ...); a listed library is missing (error above)",
      "warning: xwingalliance.exe: 218 MAP numbers of crafts are in no listed library (first: "
      "craft 1 100, craft 2 200, craft 3 300, ...); a listed library is missing (error above)"},
     "1 errors, 2 warnings",
     1},
    {"LibraryListedTwice",
     [](const fs::path& game) {
         write_resdata(game, with(kDemoResdata, {".\\Resdata/shipold.DAT"}));
     },
     {"warning: resdata.txt:6: .\\Resdata/shipold.DAT is listed again (first on line 4): the "
      "game reads it twice and keeps the first copy of each number"},
     "0 errors, 1 warnings",
     0},
    {"CatalogueFull",
     [](const fs::path& game) {
         // The demo's libraries take 44 slots: 5 libraries, 39 group records.
         write_group_library(game, "Resdata\\SHIP2.DAT", 500, 20300);
         write_group_library(game, "Resdata\\SHIP3.DAT", 400, 20300);
         // Each library takes one slot more than its group records: 44 + 501 + 401 = 946 still
         // fits, and these 118 bring the sum to 1064.
         write_group_library(game, "Resdata\\SHIP4.DAT", 117, 20300);
         write_resdata(game, with(kDemoResdata, {"Resdata\\SHIP2.DAT", "Resdata\\SHIP3.DAT",
                                                 "Resdata\\SHIP4.DAT"}));
     },
     {"error: resdata.txt:8: the listed libraries need 1064 catalogue slots; the game holds 1000: "
      "the libraries from Resdata\\SHIP4.DAT on are not loaded"},
     "1 errors, 0 warnings",
     1},
    {"CatalogueJustFull",
     [](const fs::path& game) {
         write_group_library(game, "Resdata\\SHIP2.DAT", 500, 20300);
         // 44 + 501 + 455 is exactly 1000, the largest sum that passes.
         write_group_library(game, "Resdata\\SHIP3.DAT", 454, 20300);
         write_resdata(game, with(kDemoResdata, {"Resdata\\SHIP2.DAT", "Resdata\\SHIP3.DAT"}));
     },
     {},
     "0 errors, 0 warnings",
     0},
    {"TooManyGroupRecords",
     [](const fs::path& game) {
         // One record over the limit of 512, while the catalogue sum of 44 + 514 = 558 stays well
         // below 1000, so only the limit for a single library is hit.
         write_group_library(game, "Resdata\\BIG.DAT", 513, 20300);
         write_resdata(game, with(kDemoResdata, {"Resdata\\BIG.DAT"}));
     },
     {"error: Resdata\\BIG.DAT: 513 group records; the game loads no library of more than 512"},
     "1 errors, 0 warnings",
     1},
    {"ExtraBytesAfterAPicture",
     [](const fs::path& game) {
         write_padded_library(game, "Resdata\\PADDED.DAT", 10);
         write_resdata(game, with(kDemoResdata, {"Resdata\\PADDED.DAT"}));
     },
     {"note: Resdata\\PADDED.DAT: entry 1 holds 10 bytes more than its 100 x 75 picture needs; "
      "they are ignored"},
     "0 errors, 0 warnings",
     0},
    {"ResdataLibraryMissing",
     [](const fs::path& game) { write_resdata(game, with(kDemoResdata, {"Resdata\\GONE.DAT"})); },
     {"error: resdata.txt:6: The listed library Resdata\\GONE.DAT does not exist"},
     "1 errors, 0 warnings",
     1},
    {"ResdataControlCharactersInAMissingName",
     [](const fs::path& game) {
         // The tab and the escape character must come out as visible \t and \x1b, since a raw one
         // could act on the terminal that shows the report.
         write_resdata(game, with(kDemoResdata, {"Resdata\\GONE\t\x1b[2J.DAT"}));
     },
     {"error: resdata.txt:6: The listed library Resdata\\GONE\\t\\x1b[2J.DAT does not exist"},
     "1 errors, 0 warnings",
     1},
    {"NotALibrary",
     [](const fs::path& game) {
         // The file has to exist, or the finding would be that of a missing library.
         write_text(in_game(game, "Resdata\\JUNK.DAT"), "Not a library at all, just text.");
         write_resdata(game, with(kDemoResdata, {"Resdata\\JUNK.DAT"}));
     },
     {"error: Resdata\\JUNK.DAT: not an image library"},
     "1 errors, 0 warnings",
     1},
    {"ShipGroupTorn",
     [](const fs::path& game) {
         write_library(game, "Resdata\\TORN.DAT", LibraryKind::Ship, {{180, 180, 20250, 1}});
         // A renumbering cut off between its two records: the group record says 20251.
         const fs::path path = in_game(game, "Resdata\\TORN.DAT");
         Bytes bytes = testing::read_bytes(path.string());
         // The group record follows the header directly and begins with its id; the image entry
         // keeps 20250.
         write_u16(&bytes[kHeaderSize], 20251);
         testing::write_bytes(path.string(), bytes);
         write_resdata(game, with(kDemoResdata, {"Resdata\\TORN.DAT"}));
     },
     {"error: Resdata\\TORN.DAT: damaged: its group record 1 holds group id 20251, its image "
      "entry 1 group id 20250"},
     "1 errors, 0 warnings",
     1},
    {"EntryDoesNotFit",
     [](const fs::path& game) {
         write_library(game, "Resdata\\CUT.DAT", LibraryKind::Ship, {{180, 180, 20250, 1}});
         const fs::path cut = in_game(game, "Resdata\\CUT.DAT");
         // The entry still states its full length, which now runs 100 bytes past the end of the
         // file.
         fs::resize_file(cut, fs::file_size(cut) - 100);
         write_resdata(game, with(kDemoResdata, {"Resdata\\CUT.DAT"}));
     },
     {"error: Resdata\\CUT.DAT: entry 1 does not fit the file: "},
     "1 errors, 0 warnings",
     1},
    {"NumberUsedTwice",
     [](const fs::path& game) {
         // An entry with another number stands between the two equal ones, so the finding must
         // name entries 1 and 3, not neighbours.
         write_library(game, "Resdata\\TWICE.DAT", LibraryKind::Mission,
                       {{510, 260, 15210, 2050}, {100, 75, 15210, 1050}, {510, 260, 15210, 2050}});
         write_resdata(game, with(kDemoResdata, {"Resdata\\TWICE.DAT"}));
     },
     {"error: Resdata\\TWICE.DAT: number 2050 is used twice: entries 1 and 3; the game shows "
      "only the first"},
     "1 errors, 0 warnings",
     1},
    {"ShipGroupUsedTwice",
     [](const fs::path& game) {
         // For a SHIP library the number reported is the group id, 20240, not the image id 1.
         write_library(game, "Resdata\\SHIPTWICE.DAT", LibraryKind::Ship,
                       {{180, 180, 20240, 1}, {180, 180, 20240, 1}});
         write_resdata(game, with(kDemoResdata, {"Resdata\\SHIPTWICE.DAT"}));
     },
     {"error: Resdata\\SHIPTWICE.DAT: number 20240 is used twice: entries 1 and 2; the game "
      "shows only the first"},
     "1 errors, 0 warnings",
     1},
    {"ModOverridesANumber",
     [](const fs::path& game) {
         // Listed ahead of the demo's libraries, so its 20005 is the one the game keeps.
         // Overriding is a legitimate use and gives only a note.
         write_library(game, "Resdata\\MOD.DAT", LibraryKind::Ship, {{180, 180, 20005, 1}});
         write_resdata(game, with(kDemoResdata, {"Resdata\\MOD.DAT"}, true));
     },
     {"note: Resdata\\SHIPDEMO.DAT: Resdata\\MOD.DAT overrides number 20005 of "
      "Resdata\\SHIPDEMO.DAT"},
     "0 errors, 0 warnings",
     0},
    {"PartlyTransparentPictures",
     [](const fs::path& game) {
         write_library(game, "Resdata\\OLD.DAT", LibraryKind::Mission,
                       {{260, 260, 15210, 300}, {260, 260, 15210, 301}, {100, 75, 15210, 1300}});
         const fs::path old = in_game(game, "Resdata\\OLD.DAT");
         // 199 lies between clear (0) and opaque (255), so all three pictures count as partly
         // transparent.
         set_run_alphas(old, 199);
         write_resdata(game, with(kDemoResdata, {"Resdata\\OLD.DAT"}));
     },
     {"warning: Resdata\\OLD.DAT: 3 pictures are partly transparent in the game"},
     "0 errors, 1 warnings",
     0},
    {"MapIdOutOfStep",
     [](const fs::path& game) {
         write_library(game, "Resdata\\MAPMOD.DAT", LibraryKind::Map, {{16, 16, 14800, 17600}});
         write_resdata(game, with(kDemoResdata, {"Resdata\\MAPMOD.DAT"}));
         // Points the fifth two-byte entry of the MAP table, that of craft 5, at the new id, so
         // the warning can name a craft. 17600 is a multiple of 100 but leaves a gap after the ids
         // before it.
         patch_u16(game / "xwingalliance.exe", executable_layout::kMapTable.offset + 2 * 4, 17600);
     },
     {"warning: Resdata\\MAPMOD.DAT: MAP id 17600 is out of step: the game's MAP ids must be "
      "100, 200, 300, ... without a gap; the game would show another icon for craft 5"},
     "0 errors, 1 warnings",
     0},
    {"HullIdOutOfStep",
     [](const fs::path& game) {
         // 4650 breaks the sequence by not being a multiple of 100. No craft is pointed at it, and
         // the warning names none.
         write_library(game, "Resdata\\HULLMOD.DAT", LibraryKind::Hull, {{32, 32, 26000, 4650}});
         write_resdata(game, with(kDemoResdata, {"Resdata\\HULLMOD.DAT"}, true));
     },
     {"warning: Resdata\\HULLMOD.DAT: HULL id 4650 is out of step: the game's HULL ids must be "
      "100, 200, 300, ... without a gap"},
     "0 errors, 1 warnings",
     0},
    {"ExecutableNot202",
     [](const fs::path& game) {
         Bytes bytes = testing::read_bytes((game / "xwingalliance.exe").string());
         // Changes one character of the version mark and keeps the file's size. The error stands
         // alone: no finding about craft numbers is expected beside it.
         bytes[executable_layout::kVersionMarkOffset + 3] = '1';
         testing::write_bytes((game / "xwingalliance.exe").string(), bytes);
     },
     {"error: xwingalliance.exe: not version 2.02 of the game executable"},
     "1 errors, 0 warnings",
     1},
    {"CraftNumbersNoLibraryHolds",
     [](const fs::path& game) {
         const fs::path exe = game / "xwingalliance.exe";
         // Index 2 of a table of two-byte numbers belongs to craft 3.
         patch_u16(exe, executable_layout::kHullTable.offset + 2 * 2, 9900);
         // This table runs the other way: the index stands for the SHIP number and the value for
         // the craft, so index 199 with value 40 gives craft 40 the number 20200.
         patch_u16(exe, executable_layout::kShipSlotTable.offset + 2 * 199, 40);
     },
     {"warning: xwingalliance.exe: craft 3 has HULL number 9900, which no listed library holds",
      "warning: xwingalliance.exe: craft 40 has SHIP number 20200, which no listed library "
      "holds"},
     "0 errors, 2 warnings",
     0},
    {"ShiplistUnknownCategory",
     [](const fs::path& game) {
         edit_shiplist_line(game, 2, [](std::string line) {
             const std::size_t a = line.find(',') + 1;
             // Replaces the second field, the text between the first and the second comma, and
             // keeps the rest of the line.
             return line.replace(a, line.find(',', a) - a, "Spaceship");
         });
     },
     {"warning: shiplist.txt:2: The game skips this line: \"Spaceship\" is no category it "
      "knows, so the lines after it describe the craft before theirs"},
     "0 errors, 1 warnings",
     0},
    {"ShiplistEmptyLineBeforeTheLast",
     [](const fs::path& game) { edit_shiplist_line(game, 5, [](std::string) { return ""; }); },
     {"error: shiplist.txt:5: The game stops reading at the empty line 5: the lines after it "
      "describe no craft"},
     "1 errors, 0 warnings",
     1},
    {"ShiplistRectangleOutsideTheSheet",
     [](const fs::path& game) {
         edit_shiplist_line(
             game, 3, [](std::string line) { return line.substr(0, line.rfind(',') + 1) + "300"; });
     },
     {"warning: shiplist.txt:3: The icon rectangle lies outside the icon sheet of 512 x 256"},
     "0 errors, 1 warnings",
     0},
};

// The shared demo must stay unchanged while the suite runs, or one case's damage would show up in
// the next.
class CliCheck : public ::testing::TestWithParam<CheckCase> {
  protected:
    // The demo game is written once; every case spoils a copy of it.
    static void SetUpTestSuite() {
        // Stored before the assertion, which returns from this function on failure, so the
        // teardown still deletes the folder.
        demo_ = new ScratchFolder;
        ASSERT_TRUE(demo::write_demo_game((demo_->path() / "game").string()).ok());
    }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }
    static ScratchFolder* demo_;
};

ScratchFolder* CliCheck::demo_ = nullptr;

// A text shorter than `start` compares as different, so it needs no length check.
bool starts_with(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// Returns only lines closed by a line feed; text after the last one is dropped. A summary printed
// without its line end would thus fail the count in the test below.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Checks the whole output, so a finding too many fails a case just as a missing one does.
TEST_P(CliCheck, ReportsExactlyItsProblem) {
    const CheckCase& c = GetParam();
    ScratchFolder folder;
    const fs::path game = folder.path() / "game";
    fs::copy(demo_->path() / "game", game,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    c.spoil(game);

    // The program's output is caught beside the game folder, not inside it, so those files are not
    // part of what is checked.
    const CliRun run = testing::run_cli({"check", game.string()}, folder.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = lines_of(run.out);
    // One line more than the findings, for the summary. It must be an ASSERT, because the loop
    // below indexes `lines` by the findings.
    ASSERT_EQ(lines.size(), c.findings.size() + 1) << run.out;
    for (std::size_t i = 0; i < c.findings.size(); ++i) {
        // A finding that ends in ": " is followed by the container's own reason.
        if (c.findings[i].back() == ' ') {
            EXPECT_TRUE(starts_with(lines[i], c.findings[i])) << lines[i];
        } else {
            EXPECT_EQ(lines[i], c.findings[i]);
        }
    }
    EXPECT_EQ(lines.back(), c.summary);
    // One line a finding: no control character but the line ends.
    for (const char ch : run.out) {
        // Without the cast, bytes from 0x80 on would be negative where char is signed and would
        // fail the comparison.
        EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << int(ch);
    }
}

// Uses the case's name in place of the running index that GoogleTest would append.
INSTANTIATE_TEST_SUITE_P(Folders, CliCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Only the names in resdata.txt are lowered, not the files on disk, so on a file system that tells
// case apart the command has to match them itself.
TEST(CliCheckNames, ListedLibrariesAreFoundWithoutRegardToCase) {
    ScratchFolder folder;
    const fs::path game = folder.path() / "game";
    ASSERT_TRUE(demo::write_demo_game(game.string()).ok());
    std::vector<std::string> lines;
    for (std::string line : kDemoResdata) {
        for (char& c : line) {
            // std::tolower is undefined for negative values other than EOF, hence the cast.
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        lines.push_back(line);
    }
    write_resdata(game, lines);
    const CliRun run = testing::run_cli({"check", game.string()}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.out, "0 errors, 0 warnings\n");
}

// Code 2 stands for a call that cannot be carried out: no folder, a folder that does not exist, or
// an argument too many. The last call passes an existing folder, so the extra argument alone
// causes the 2.
TEST(CliCheckUsage, ExitsWith2WithoutAFolder) {
    ScratchFolder folder;
    EXPECT_EQ(testing::run_cli({"check"}, folder.path()).exit_code, 2);
    EXPECT_EQ(testing::run_cli({"check", folder.file("missing")}, folder.path()).exit_code, 2);
    EXPECT_EQ(testing::run_cli({"check", folder.path().string(), "x"}, folder.path()).exit_code, 2);
}

// The folder exists, so the call itself is valid and ends with 1, the code for errors found,
// rather than 2.
TEST(CliCheckUsage, AFolderWithoutResdataIsAnError) {
    ScratchFolder folder;
    const CliRun run = testing::run_cli({"check", folder.path().string()}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    // Only the start is compared, which leaves the wording of the reason open.
    EXPECT_TRUE(starts_with(run.out, "error: resdata.txt: ")) << run.out;
}

}  // namespace
}  // namespace morvex
