// SPDX-License-Identifier: GPL-3.0-or-later
// Export BMP and Export PNG, for the library windows and morvex-cli alike: the selected image
// entries of a library decoded and written as BMP or PNG files under the kind's export names.
// The outcome tells each entry's fate; the window words it as a message box, the CLI as lines
// on out and err.
//
// An entry is written when it has a name (a BATTLE/MISSION picture of none of the three widths
// has none), can be read, decodes (morvex::decode_for_export for BMP,
// morvex::decode_rgba_for_export for PNG: by the entry's own format, an unknown format
// never) and its name is not taken yet: of entries that decode to one name (a library holding
// a number twice), the first is written and the others are reported. Names are compared
// without regard to case, as Windows file names are.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/base/result.h"
#include "library/container/container.h"
#include "library/container/dat_records.h"
#include "library/kinds/library_kinds.h"
#include "library/pixels/bitmap.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

// ----- One entry: its decoder and its file name -----

enum class ExportDecoder {
    TwoByteGreyLevel,  // HULL and MAP: always gives a picture
    RowRun,            // SHIP and BATTLE/MISSION: a picture only when all rows decode
};

ExportDecoder export_decoder(LibraryKind kind);

// The entry decoded for Export BMP into an 8-bit bitmap with a 256-entry palette, by the
// entry's format (pixel_format.h):
// - the kind's own format: the kind's export decoder (the entry's palette is extended in
//   place), exactly as the kind has always exported;
// - 7: its palette indices, skipped pixels taking index 0;
// - 25, 25C, BC3, BC5, BC7, and 23 or 24 in a library of the other kind: its RGBA picture
//   drawn over black and reduced to 256 colours without dithering (quantize.h).
// Fails, the message telling why in words that follow "did not decode: ", when the size is
// none a picture can have, the format is unknown (never decoded as the kind's own), the data is
// shorter than the blocks or pixels of the picture's size take (BC3, BC5, BC7, 25: refused
// before anything is decoded), or the data does not describe the whole picture (row-run data
// that does not end after exactly its height in rows; two-byte data always gives a picture).
Result<Bitmap8> decode_for_export(LibraryKind kind, ImageEntry& entry);

// The entry decoded for Export PNG: its RGBA picture with the alpha the game uses
// (entry_picture.h). Fails as decode_for_export does.
Result<RgbaImage> decode_rgba_for_export(const ImageEntry& entry);

// The Export BMP file name of the entry, from the kinds table's pattern (library_kinds.h):
// "hull_" + group id + "_" + image id + ".bmp" (MAP "map_"), "ship_" + group id + ".bmp", and
// for BATTLE/MISSION by the record's width "BATTLE_", "MISSION_" or "sMISSION_" + picture number
// + ".bmp". Nothing for a BATTLE/MISSION picture whose width is none of 510, 260 and 100: such a
// picture is not saved. The folder is the caller's: export_pictures' ExportPath.
std::optional<std::string> export_name(LibraryKind kind, const ImageRecord& record);

// ----- Export BMP and Export PNG of a library -----

// The entries to export: every image entry, or those of the 1-based ordinals given (none at
// all when the set is empty).
struct ExportSelection {
    bool all = false;
    std::set<int> ordinals;

    static ExportSelection everything() { return {true, {}}; }
    static ExportSelection of(std::set<int> ordinals) { return {false, std::move(ordinals)}; }
    bool takes(int ordinal) const { return all || ordinals.count(ordinal) != 0; }
};

enum class ExportState {
    Written,     // path holds the picture
    NoName,      // a BATTLE/MISSION picture of none of the widths 510, 260 and 100
    Unreadable,  // its palette or pixels could not be read: error says why
    Undecoded,   // it does not decode
    SharedName,  // an earlier entry (name_holder) was written under its name
    Unwritten,   // path could not be written: error says why
};

struct ExportedEntry {
    int ordinal = 0;  // 1-based
    ImageRecord record;
    ExportState state = ExportState::Undecoded;
    std::string file_name;  // "hull_26000_4700.bmp", without a folder; empty for NoName
    std::string path;       // Written, Unwritten: where the file went or was to go
    int name_holder = 0;    // SharedName: the ordinal of the entry written under the name
    std::string error;      // Unreadable, Unwritten: why; Undecoded: why, in words that
                            // follow "did not decode: "
};

struct ExportOutcome {
    std::vector<ExportedEntry> entries;  // the selected entries the walk reached, in file order
    std::vector<int> unreached;   // selected ordinals the walk did not reach, ascending: past
                                  // the last entry, or after a damaged one
    int image_count = 0;          // the header's image count
    int walked = 0;               // how many entries the walk reached
    std::string stopped_because;  // why the walk ended early; empty when it did not
    bool stopped = false;         // the progress callback stopped the export: entries holds
                                  // those handled until then, unreached stays empty

    int written() const;
    // True when every selected entry was written.
    bool complete() const;
};

// The path of an exported file from its file name: the window puts it below its output folder,
// the CLI into the folder it was given.
using ExportPath = std::function<std::string(const std::string& file_name)>;

// What Export writes: 8-bit BMP files (Export BMP), or RGBA PNG files with the alpha the game
// uses (Export PNG), under the BMP names with ".png" in place of ".bmp".
enum class ExportFileType { Bmp, Png };

// Told after each selected entry that the walk reached: how many of the selected entries are
// done, and of how many (the header's image count when every entry is selected). Returning false
// stops the export after that entry.
using ExportProgress = std::function<bool(int done, int total)>;

// The bytes of pictures one export may decode from a library of that many bytes: 16 MB (the
// largest picture the game uses, 2048 x 2048 pixels of four bytes), or 1024 bytes for each byte
// of the library when that is more. Each entry counts four bytes a pixel whatever its format,
// and only when it is decoded. The game's own pictures decode to a few hundred bytes for each
// byte they take at most (row-run pictures mostly of background); a 25C stream of zeros unpacks
// 9.5 KB to 64 MB. An entry that would pass the budget is not decoded (Undecoded, error says
// so).
std::uint64_t export_decode_budget(std::uint64_t library_size);

// Fails only when the library cannot be opened or its header read; the output folder is the
// caller's to make (make_export_folder).
//
// The files are written as one bulk write (atomic_file.h's BulkFileWriter): each to a temporary
// file beside it, all of them synced at the end in one pass and only then renamed over their
// names. So the time grows with the pictures written, not with what the folder holds, and a file
// is whole or absent after a crash; a stopped export puts the files written until then in place.
Result<ExportOutcome> export_pictures(LibraryKind kind, const std::string& library_path,
                                      const ExportSelection& selection, const ExportPath& path_for,
                                      ExportFileType type = ExportFileType::Bmp,
                                      const ExportProgress& progress = {});

// Makes the output folder and the folders above it that are missing; nothing to do when it is
// a folder already. "Cannot create the folder OUTDIR: REASON" when it cannot be made.
Status make_export_folder(const std::string& folder);

}  // namespace morvex
