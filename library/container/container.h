// SPDX-License-Identifier: GPL-3.0-or-later
// The operations on a .dat image library file.
//
// Each operation opens the file by its native path, does its work and closes the file again.
// Failures come back as a Status or Result whose message names the file; nothing throws.
//
// Readers treat the file as hostile: every length is checked against the bytes really there
// before it is used or allocated. An image entry whose lengths do not fit (block length below
// its pixel offset, pixel offset other than 44 + 3 * palette entries, or an entry running past
// the end of the file) ends the enumeration; the entries before it stay listed and the reason
// is reported beside them. A block may hold more pixel data than its picture can use: the
// bytes past that are ignored and never read. A file that does not start with the library
// signature is refused, and one whose header cannot be read in full has no entries.
//
// Writers never leave a library half-written: a change in place of one record writes that
// whole record, a change in place of several places writes them under a rollback journal
// (rollback_journal.h), an append writes the entry before the header that counts it, and a
// rewrite builds the new file beside the old one and renames it over. Every change is: lock,
// read, check, write, unlock. It holds the file's lock (file_lock.h) from its first read to its
// last write, first puts back what an interrupted change left in a journal, and runs every
// check its write depends on (WriteCheck) on the records it read under the lock; a second
// writer waits up to 5 seconds and then fails with "<"path"> is being changed by another
// program", the file unchanged. Readers (EntryWalker::open and the reads built on it) put back
// an interrupted change first as well.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/base/result.h"
#include "library/container/dat_records.h"
#include "library/io/file_io.h"
#include "library/kinds/library_kinds.h"
#include "library/pixels/colour.h"

namespace morvex {

// One image entry: its record, its palette (the record's palette entries) and its pixel data
// (block length - pixel offset bytes, at most what its picture can use: used_pixel_data).
struct ImageEntry {
    ImageRecord record;
    Palette palette;
    std::vector<std::uint8_t> pixels;
};

struct LibraryContents {
    FileHeader header;
    std::vector<GroupRecord> groups;
    std::vector<ImageEntry> entries;
    // Empty when all image count entries were read; otherwise why the enumeration stopped
    // early (the entries before the faulty one are listed).
    std::string stopped_because;
};

// Writes a new, empty library of the kind, replacing any file of that name: the 34-byte
// header, and for HULL, MAP and BATTLE/MISSION the one group record (58 bytes in all).
Status create_empty_library(LibraryKind kind, const std::string& path);

// True when the file is a library of the kind: the signature is right and the kind code is
// the kind's code, or (HULL, MAP, SHIP only) the first group id is the kind's (the kinds table's
// group ids: 26000, 14800, the ship groups). A file that cannot be opened or is shorter than a
// header is of no kind.
bool identify_kind(LibraryKind kind, const std::string& path);

// The most pixel data a decoder can use for a picture of the record's size, by its format:
// two-byte, two bytes a pixel; row-run (23 and 7), a row count and at most 255 ops of at most
// 128 bytes a row, plus the end; 25, four bytes a pixel or the 4 x 4 blocks that cover the
// picture, whichever is more; BC3 and BC5, the blocks; 25C, four bytes a pixel plus what an
// LZMA stream of them may add. Unknown formats take the row-run bound, so they are listed
// though never decoded. Never more than the largest picture allowed would need in the format.
std::uint64_t most_pixel_data(const ImageRecord& record);

// The pixel data readers read of an entry: its block's, up to most_pixel_data. A block may be
// longer than its picture needs; the bytes past that are ignored and never read, so a length
// that lies costs no more than the picture could use.
std::uint64_t used_pixel_data(const ImageRecord& record);

// ""<path>" is no image library: it does not start with the library signature": why every
// reader refuses a file whose first 8 bytes are not the signature (a picture, zeros, an empty
// file).
std::string no_library_message(const std::string& path);

// The header, the group records and every image entry in file order. Fails when the file
// cannot be opened, does not start with the library signature or its header cannot be read in
// full.
Result<LibraryContents> read_entries(const std::string& path);

// The same one entry at a time: visit(ordinal, entry) is called for each entry in file order
// and returns false to stop. Returns the header; a faulty entry ends the visits as above, and
// *stopped_because (when given) receives the reason. The entry is the visitor's to keep: it may
// move the palette and pixels out.
using EntryVisitor = std::function<bool(int ordinal, ImageEntry& entry)>;
Result<FileHeader> visit_entries(const std::string& path, const EntryVisitor& visit,
                                 std::string* stopped_because = nullptr);

// An image entry's place as walk entries yields it.
struct WalkedEntry {
    int ordinal = 0;             // 1-based
    std::uint64_t position = 0;  // file offset of its image record
    ImageRecord record;
};

// Walks the image entries of a library reading only their records; for the current entry
// the caller may read its palette and pixel data. The next entry is sought at the current
// position + 18 + block length, whatever the caller read. The file stays open while the
// walker lives: keep it within one event.
class EntryWalker {
  public:
    // Fails when the file cannot be opened, does not start with the library signature
    // (no_library_message) or its header cannot be read in full.
    static Result<EntryWalker> open(const std::string& path);
    // The same over a file already open (the writers walk a file opened for writing).
    static Result<EntryWalker> over(BinaryFile file);

    EntryWalker(EntryWalker&&) = default;
    EntryWalker& operator=(EntryWalker&&) = default;

    const FileHeader& header() const { return header_; }
    // Offset of the first image entry: the header and the group records before it.
    std::uint64_t first_position() const;
    // The length the file had when the walk began.
    std::uint64_t file_size() const { return file_size_; }
    // The open file, for a writer that changes records in place while it walks.
    BinaryFile& file() { return file_; }

    // The next entry, or nothing after the last one or at an entry whose lengths do not fit
    // the file (stopped_because() then tells why).
    std::optional<WalkedEntry> next();

    // The palette and pixel data of the entry that next() returned last.
    Result<ImageEntry> read_palette_and_pixels();

    // Empty unless the walk ended early at a faulty entry.
    const std::string& stopped_because() const { return stopped_because_; }

    // Where the entry after the one next() returned last starts: after a whole walk, the end
    // of the last entry the header counts. Bytes past it belong to no entry.
    std::uint64_t next_position() const { return next_position_; }

  private:
    EntryWalker(BinaryFile file, FileHeader header, std::uint64_t file_size);

    BinaryFile file_;
    FileHeader header_;
    std::uint64_t file_size_ = 0;
    std::uint64_t next_position_ = 0;
    int next_ordinal_ = 1;
    std::optional<WalkedEntry> current_;
    std::string stopped_because_;
};

// "<"path"> is damaged: <reason>": why a change refuses a library.
std::string damaged_message(const std::string& path, const std::string& reason);

// A library as a change found it once it held the lock: the records the change's checks look
// at (the number is free, the counts agree), read once. The change then writes these bytes.
struct LockedLibrary {
    FileHeader header;
    std::vector<GroupRecord> groups;   // those that lie wholly inside the file
    std::vector<WalkedEntry> entries;  // as far as they walk
    std::string stopped_because;       // why the walk ended early; empty when it did not
};

// A check that a change runs on the library it holds locked, before it writes a byte; a
// failure refuses the change with its message, the file unchanged.
using WriteCheck = std::function<Status(const LockedLibrary&)>;

// The records of the library, as a change reads them (for a look before the change: a
// window's suggestion; the change itself checks again under its lock).
Result<LockedLibrary> read_records(const std::string& path);

// In a library whose groups hold one image each (a SHIP library), group n's image is entry n
// and both carry the group id. Why they disagree ("its group record 2 holds group id 20200,
// its image entry 2 group id 20003"); nothing when they agree.
std::optional<std::string> torn_group_reason(const std::vector<GroupRecord>& groups,
                                             const std::vector<WalkedEntry>& entries);

// Whether a renumbering changed the file. NothingMatched: no record had the ordinal and the
// old number; the file is byte for byte unchanged.
enum class RenumberOutcome { Changed, NothingMatched };

// Sets the image id of the ordinal-th image record to new_id when it is old_id. Writes that
// one 62-byte record in place and reads it back to check.
Result<RenumberOutcome> renumber_image(const std::string& path, int ordinal, std::uint16_t old_id,
                                       std::uint16_t new_id, const WriteCheck& check = {});

// Sets the group id of the ordinal-th group record and of the ordinal-th image record to
// new_group when it is old_group (each record on its own test). Writes only those records; when
// both change, together under a rollback journal (rollback_journal.h), so that a kill leaves
// both old or both new.
Result<RenumberOutcome> renumber_ship_group(const std::string& path, int ordinal,
                                            std::uint16_t old_group, std::uint16_t new_group,
                                            const WriteCheck& check = {});

// An image to add to a library: the caller's record values, the palette and the encoded
// pixel data.
struct NewImage {
    std::uint16_t image_format = kFormatTwoByte;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t group_id = 0;
    std::uint16_t image_id = 0;
    Palette palette;
    std::vector<std::uint8_t> pixels;
};

// Adds one image entry right after the last entry the header counts and books it in the first
// group record, whose image count, data length and colour count then go into the header; the
// file is cut off after the new entry (bytes left there by an interrupted write belong to no
// entry). Refused, the file unchanged, when the library has no group record, its header
// cannot be read, or a count or length would overflow; refused with "<"path"> is damaged:
// <reason>" when its entries do not walk cleanly or its header and group record disagree on the
// counts. The entry is written and flushed before the header and group record; when writing it
// fails, the file is cut back after the last counted entry.
Status append_image(const std::string& path, const NewImage& image, const WriteCheck& check = {});

// Several image entries appended in one write, in their order, booked in the group record and
// header at once: all of them or, on any refusal or failure, none (the same refusals as
// append_image, for the images together). No images: nothing is written.
Status append_images(const std::string& path, std::span<const NewImage> images,
                     const WriteCheck& check = {});

// Rewrites a SHIP library with one more group record (group_id, one image) and one more image
// entry (format 23, 180 x 180, image id 1). Once the library is locked and found to walk
// cleanly (and the check passes), copies it to ship_tmp_path, replacing an older copy whole
// (a new file renamed over it, under the copy's own lock). The new contents are built beside
// the library and renamed over it, so on any failure the library keeps its old bytes. Works on
// a read-only library file. Where no new file can take the library's place (its folder takes
// no new file, or it has several names) and the library itself is writable, it is rewritten in
// place (in_place_rewrite.h) under a rollback journal beside it or beside ship_tmp_path; on any
// failure the old bytes are put back from the journal.
// Refused when the group count or image count would overflow.
Status add_ship_group(const std::string& path, const std::string& ship_tmp_path,
                      std::uint16_t group_id, const Palette& palette,
                      const std::vector<std::uint8_t>& pixels, const WriteCheck& check = {});

// A ship picture to add: its group id, palette and row-run pixel data.
struct NewShipGroup {
    std::uint16_t group_id = 0;
    Palette palette;
    std::vector<std::uint8_t> pixels;
};

// Several groups added in one rewrite as add_ship_group adds one, in their order after the old
// groups and entries: all of them or, on any refusal or failure, none. No groups: nothing is
// written and no copy is made.
Status add_ship_groups(const std::string& path, const std::string& ship_tmp_path,
                       std::span<const NewShipGroup> groups, const WriteCheck& check = {});

}  // namespace morvex
