// SPDX-License-Identifier: GPL-3.0-or-later
// Changing libraries: renumbering in place, appending images.
#include <algorithm>
#include <limits>
#include <vector>

#include "library/container/container.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/io/file_lock.h"
#include "library/io/rollback_journal.h"

namespace morvex {

namespace {

// Changes a library file in place, either by rewriting the ids in existing records or by appending
// new entries and then raising the counts in the header and the group record. The public changes
// follow one path: take the lock, put back an interrupted write, walk the entries into a
// LockedLibrary, run the caller's check on it, and only then write. That order matters, because
// the check judges the same state the write acts on, and the lock stays held until the function
// returns. A single record is written through write_checked, two records that belong together go
// through a rollback journal, and an append stays invisible until its counts are written.
constexpr std::uint64_t kMaxU16 = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

std::string in_quotes(const std::string& path) {
    return "\"" + path + "\"";
}

// The lock of a change, refused first for a path that names no regular file: a FIFO would
// block the lock's own open, a device or a folder is no library.
Result<FileLock> lock_for_change(const std::string& path) {
    if (Status regular = refuse_unless_regular_file(path); !regular) {
        return Result<FileLock>::failure(regular.error());
    }
    return FileLock::acquire(path);
}

// Opens a library for changing in place and walks it; the walk refuses a file without the
// signature, which is no library and must not be written into. Called under the lock: a change
// that an interrupted write left in a journal is put back first.
Result<EntryWalker> open_for_change(const std::string& path) {
    if (Result<Recovery> recovered = roll_back_interrupted_write_locked(path); !recovered) {
        return Result<EntryWalker>::failure(recovered.error());
    }
    auto file = BinaryFile::open(path, BinaryFile::Mode::ReadWrite);
    if (!file) {
        return Result<EntryWalker>::failure(file.error());
    }
    // The walker takes over the open file, so later reads, writes and the close go through
    // walker.file().
    return EntryWalker::over(std::move(file.value()));
}

// Writes the bytes at the position and reads them back. A write that fails part way (a full
// disk, a file size limit) may have changed some of the bytes: the old ones are put back.
template <std::size_t N>
Status write_checked(BinaryFile& file, std::uint64_t position,
                     const std::array<std::uint8_t, N>& bytes) {
    std::array<std::uint8_t, N> old{};
    // The old bytes are read before anything is written: if that fails, the function returns with
    // the file untouched.
    if (!file.seek(position) || !file.read_exact(old.data(), N)) {
        return Status::failure(file.failure("Cannot read"));
    }
    std::array<std::uint8_t, N> again{};
    // The calls run in this order and stop at the first failure. The sync comes before the
    // read-back, so a write error that only shows on flushing is caught here too.
    if (!file.seek(position) || !file.write_all(bytes.data(), N) || !file.sync() ||
        !file.seek(position) || !file.read_exact(again.data(), N)) {
        // The message is built before the old bytes are put back, as those calls use the same file
        // and the caller should hear of the first failure.
        const Status failed = Status::failure(file.failure("Cannot write"));
        if (file.seek(position) && file.write_all(old.data(), N)) {
            file.sync();
        }
        return failed;
    }
    if (again != bytes) {
        return Status::failure("The change to " + in_quotes(file.path()) + " did not hold");
    }
    return Status::success();
}

// Group records lie one after another straight behind the header. The index counts from zero:
// index 0 starts at kHeaderSize, index 1 one kGroupRecordSize further on.
Result<GroupRecord> read_group(BinaryFile& file, int index) {
    GroupRecordBytes bytes{};
    if (!file.seek(kHeaderSize + std::uint64_t(index) * kGroupRecordSize) ||
        !file.read_exact(bytes.data(), bytes.size())) {
        return Result<GroupRecord>::failure("The group records of " + in_quotes(file.path()) +
                                            " cannot be read in full");
    }
    return GroupRecord::parse(bytes);
}

// Lays out one entry as it stands in the file: the record, the palette as red, green and blue
// bytes, then the pixels. The order must match the offsets that make_image_record stored in the
// record, where the palette comes before the pixels.
std::vector<std::uint8_t> entry_bytes(const ImageRecord& record, const NewImage& image) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(record.entry_size()));
    const ImageRecordBytes head = record.serialize();
    bytes.insert(bytes.end(), head.begin(), head.end());
    for (Colour c : image.palette) {
        bytes.push_back(red(c));
        bytes.push_back(green(c));
        bytes.push_back(blue(c));
    }
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    return bytes;
}

// Reads the group records and walks every entry, once, for the change's checks.
LockedLibrary read_locked(EntryWalker& walker) {
    LockedLibrary library;
    library.header = walker.header();
    for (int n = 0; n < library.header.group_count; ++n) {
        const Result<GroupRecord> group = read_group(walker.file(), n);
        if (!group) {
            // An unreadable group record ends the list without an error, so groups can be shorter
            // than group_count. Callers must test an ordinal against groups.size(), not against
            // the header.
            break;
        }
        library.groups.push_back(*group);
    }
    while (const std::optional<WalkedEntry> walked = walker.next()) {
        library.entries.push_back(*walked);
    }
    // Must be read after the loop, once the walk has ended. append_images takes any text here as
    // damage and stops; the renumbering functions leave that judgement to the caller's check,
    // which receives the whole LockedLibrary.
    library.stopped_because = walker.stopped_because();
    return library;
}

// The check is optional: an empty one counts as passed.
Status run_check(const WriteCheck& check, const LockedLibrary& library) {
    return check ? check(library) : Status::success();
}

Status refuse(const std::string& path, const std::string& why) {
    return Status::failure("Cannot add to " + in_quotes(path) + ": " + why);
}

// In a library of one group the header repeats the group's counts; an append books the new
// entry in the group and copies the counts over, so they must agree first.
Status counts_agree(const std::string& path, const FileHeader& header, const GroupRecord& group) {
    // With 5 images in the header and 4 in the group record, the message ends "its header counts 5
    // images, its group record 4". Only the first pair that differs is reported.
    const auto differ = [&](const char* what, std::uint64_t in_header, std::uint64_t in_group) {
        return Status::failure(damaged_message(
            path, std::string("its header counts ") + std::to_string(in_header) + " " + what +
                      ", its group record " + std::to_string(in_group)));
    };
    if (header.image_count != group.image_count) {
        return differ("images", header.image_count, group.image_count);
    }
    if (header.image_data_length != group.data_length) {
        return differ("bytes of image data", header.image_data_length, group.data_length);
    }
    if (header.colour_count != group.colour_count) {
        return differ("palette entries", header.colour_count, group.colour_count);
    }
    return Status::success();
}

}  // namespace

std::string damaged_message(const std::string& path, const std::string& reason) {
    return in_quotes(path) + " is damaged: " + reason;
}

// Rewrites the id of one image entry. The ordinal counts entries from 1, and the entry must also
// still carry old_id, so a library that has changed since the caller looked at it is left alone.
// The record keeps its size, so nothing else in the file moves. NothingMatched is a successful
// result, not a failure.
Result<RenumberOutcome> renumber_image(const std::string& path, int ordinal, std::uint16_t old_id,
                                       std::uint16_t new_id, const WriteCheck& check) {
    using R = Result<RenumberOutcome>;
    const Result<FileLock> lock = lock_for_change(path);
    if (!lock) {
        return R::failure(lock.error());
    }
    remove_stale_temporaries(path);
    Result<EntryWalker> walker = open_for_change(path);
    if (!walker) {
        return R::failure(walker.error());
    }
    const LockedLibrary library = read_locked(*walker);
    // The check runs before the ordinal is looked at, so its refusal is reported even where
    // nothing would have matched.
    if (Status checked = run_check(check, library); !checked) {
        return R::failure(checked.error());
    }
    // With 3 entries, ordinals 1 to 3 go on, while 0 and 4 match nothing. The test for less than 1
    // comes first, since a negative ordinal would turn into a huge number in the cast.
    if (ordinal < 1 || std::size_t(ordinal) > library.entries.size()) {
        return RenumberOutcome::NothingMatched;
    }
    const WalkedEntry& walked = library.entries[std::size_t(ordinal - 1)];
    if (walked.record.image_id != old_id) {
        return RenumberOutcome::NothingMatched;
    }
    // Starts from a copy of the record as read, so all fields but the id go back with the values
    // they had.
    ImageRecord changed = walked.record;
    changed.image_id = new_id;
    const Status written = write_checked(walker->file(), walked.position, changed.serialize());
    if (!written) {
        return R::failure(written.error());
    }
    // Closing can still report a write error, so the change counts as made only after it succeeds.
    if (!walker->file().close()) {
        return R::failure(walker->file().failure("Cannot close"));
    }
    return RenumberOutcome::Changed;
}

// Uses one ordinal twice, for the group record and for the image entry at that place, and changes
// each only if it carries old_group. With ordinal 2 and old_group 300, both second records change
// if both hold 300; if only the entry does, the group record stays as it is. So there are zero,
// one or two changes, and two of them must succeed or fail together.
Result<RenumberOutcome> renumber_ship_group(const std::string& path, int ordinal,
                                            std::uint16_t old_group, std::uint16_t new_group,
                                            const WriteCheck& check) {
    using R = Result<RenumberOutcome>;
    const Result<FileLock> lock = lock_for_change(path);
    if (!lock) {
        return R::failure(lock.error());
    }
    remove_stale_temporaries(path);
    Result<EntryWalker> walker = open_for_change(path);
    if (!walker) {
        return R::failure(walker.error());
    }
    const LockedLibrary library = read_locked(*walker);
    if (Status checked = run_check(check, library); !checked) {
        return R::failure(checked.error());
    }
    // Each record on its own test: the group record, then the image entry of that ordinal.
    struct Change {
        // Counted from the start of the file.
        std::uint64_t position = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Change> changes;
    if (ordinal >= 1 && std::size_t(ordinal) <= library.groups.size() &&
        library.groups[std::size_t(ordinal - 1)].group_id == old_group) {
        GroupRecord renumbered = library.groups[std::size_t(ordinal - 1)];
        renumbered.group_id = new_group;
        const GroupRecordBytes bytes = renumbered.serialize();
        // The ordinal counts from 1 but the records from 0, so ordinal 1 is the record right
        // behind the header.
        changes.push_back({kHeaderSize + std::uint64_t(ordinal - 1) * kGroupRecordSize,
                           {bytes.begin(), bytes.end()}});
    }
    if (ordinal >= 1 && std::size_t(ordinal) <= library.entries.size() &&
        library.entries[std::size_t(ordinal - 1)].record.group_id == old_group) {
        const WalkedEntry& walked = library.entries[std::size_t(ordinal - 1)];
        ImageRecord renumbered = walked.record;
        renumbered.group_id = new_group;
        const ImageRecordBytes bytes = renumbered.serialize();
        changes.push_back({walked.position, {bytes.begin(), bytes.end()}});
    }
    if (changes.empty()) {
        return RenumberOutcome::NothingMatched;
    }
    BinaryFile& file = walker->file();
    // One record needs no journal, since write_checked keeps the old bytes itself and puts them
    // back if the write fails.
    if (changes.size() == 1) {
        const Change& c = changes.front();
        std::array<std::uint8_t, kImageRecordSize> record{};
        // The length tells which kind of record this is, which works only while the two record
        // sizes differ. The copy into an array is needed because write_checked takes its size from
        // the type.
        if (c.bytes.size() == kGroupRecordSize) {
            GroupRecordBytes group{};
            std::copy(c.bytes.begin(), c.bytes.end(), group.begin());
            if (Status written = write_checked(file, c.position, group); !written) {
                return R::failure(written.error());
            }
        } else {
            std::copy(c.bytes.begin(), c.bytes.end(), record.begin());
            if (Status written = write_checked(file, c.position, record); !written) {
                return R::failure(written.error());
            }
        }
    } else {
        // Both records change together: their old bytes go to a journal first.
        std::vector<ByteRange> ranges;
        for (const Change& c : changes) {
            ranges.push_back({c.position, c.bytes.size()});
        }
        // Must be complete before the first record is overwritten: if the program stops between
        // the two writes, open_for_change finds the journal at the next change and restores both
        // records.
        Result<RollbackJournal> journal =
            RollbackJournal::write(path, file, ranges, journal_folder());
        if (!journal) {
            return R::failure(journal.error());
        }
        bool ok = true;
        for (const Change& c : changes) {
            // After one failed write the rest are skipped, and the rollback below covers those
            // already made.
            ok = ok && file.seek(c.position) && file.write_all(c.bytes.data(), c.bytes.size());
        }
        ok = ok && file.sync();
        if (!ok) {
            const Status failed = Status::failure(file.failure("Cannot write"));
            // The file is closed before the rollback, which works from the path and not from this
            // open file.
            file.close();
            Status back = journal->roll_back(path);
            // The journal is finished only once the old bytes are back. If the rollback fails it
            // has to stay, as it then holds the only copy of them.
            back = back ? journal->finish() : back;
            if (back) {
                return R::failure(failed.error() + "; it is unchanged");
            }
            return R::failure(failed.error() + "; its old records could not be put back (" +
                              back.error() + ") and are kept in " + in_quotes(journal->path()) +
                              ", which the next change or reading of it puts back");
        }
        // Comes after the sync, so the journal is not given up while the new records might be only
        // partly on the disk.
        if (Status finished = journal->finish(); !finished) {
            return R::failure(finished.error());
        }
    }
    if (!file.close()) {
        return R::failure(file.failure("Cannot close"));
    }
    return RenumberOutcome::Changed;
}

// The span only views the caller's image, without copying it, and need not outlive this call.
Status append_image(const std::string& path, const NewImage& image, const WriteCheck& check) {
    return append_images(path, std::span<const NewImage>(&image, 1), check);
}

// Adds the images as one batch, all or none: one update of the counts covers them all. Every
// refusal for size or count comes before the first new byte is written. Only a library with
// exactly one group is accepted, because the header's counts are then simply those of that group.
Status append_images(const std::string& path, std::span<const NewImage> images,
                     const WriteCheck& check) {
    // Nothing to add is a success, decided before the path is locked or opened, so a wrong path
    // goes unnoticed here.
    if (images.empty()) {
        return Status::success();
    }
    const Result<FileLock> lock = lock_for_change(path);
    if (!lock) {
        return Status::failure(lock.error());
    }
    remove_stale_temporaries(path);
    Result<EntryWalker> walker = open_for_change(path);
    if (!walker) {
        return Status::failure(walker.error());
    }
    BinaryFile& file = walker->file();
    // A working copy: its counts are raised only after the entries are on the disk.
    FileHeader header = walker->header();
    if (header.group_count == 0) {
        return refuse(path, "the library has no group record");
    }
    if (header.group_count > 1) {
        return refuse(path, "the library has more than one group");
    }
    Result<GroupRecord> read = read_group(file, 0);
    if (!read) {
        return Status::failure(read.error());
    }
    GroupRecord group = *read;
    if (Status agree = counts_agree(path, header, group); !agree) {
        return agree;
    }
    const LockedLibrary library = read_locked(*walker);
    // A walk that stopped early leaves next_position() somewhere before the real end, and new
    // entries written there would overwrite existing ones.
    if (!library.stopped_because.empty()) {
        return Status::failure(damaged_message(path, library.stopped_because));
    }
    if (Status checked = run_check(check, library); !checked) {
        return checked;
    }
    // Whatever lies after the last counted entry (an entry whose append was cut off before
    // its header was written) belongs to no entry: the new ones take its place.
    const std::uint64_t end = walker->next_position();
    // Built for the whole batch first, so that one image that is too large refuses the batch with
    // the file unchanged.
    std::vector<ImageRecord> records;
    std::uint64_t added_length = 0;
    std::uint64_t added_colours = 0;
    for (const NewImage& image : images) {
        const std::optional<ImageRecord> record =
            make_image_record(image.image_format, image.width, image.height, image.group_id,
                              image.image_id, image.palette.size(), image.pixels.size());
        if (!record) {
            return refuse(path, "the image is too large");
        }
        records.push_back(*record);
        added_length += record->entry_size();
        added_colours += record->colour_count;
    }
    // With 65,530 images counted, 5 more reach 65,535 and are accepted, while 6 are refused. The
    // sums here and below are made in wider types than the fields, so they do not wrap before the
    // comparison.
    if (group.image_count + images.size() > kMaxU16) {
        return refuse(path, "the library holds the most images it can count");
    }
    if (group.data_length + added_length > kMaxU32 ||
        group.colour_count + added_colours > kMaxU32) {
        return refuse(path, "the library would grow past the lengths it can count");
    }
    std::vector<std::uint8_t> entries;
    entries.reserve(static_cast<std::size_t>(added_length));
    for (std::size_t n = 0; n < images.size(); ++n) {
        const std::vector<std::uint8_t> entry = entry_bytes(records[n], images[n]);
        entries.insert(entries.end(), entry.begin(), entry.end());
    }

    // The entries first: until the header counts them, they are not part of the library.
    const std::uint64_t new_end = end + entries.size();
    // The sync has to succeed before the counts are written, or a crash could leave a header that
    // counts entries not yet on the disk.
    if (!file.seek(end) || !file.write_all(entries.data(), entries.size()) || !file.sync()) {
        const Status failed = Status::failure(file.failure("Cannot write the new image to"));
        // The counts still have their old values, so cutting the file at the old end leaves the
        // same entries as before.
        file.truncate(end);
        return failed;
    }

    // Taken before the counts below are raised; the undo after a failed write depends on these
    // bytes.
    const HeaderBytes old_header = header.serialize();
    const GroupRecordBytes old_group = group.serialize();
    // The limits tested above ensure that these casts lose nothing.
    group.image_count = std::uint16_t(group.image_count + images.size());
    group.data_length = std::uint32_t(group.data_length + added_length);
    group.colour_count = std::uint32_t(group.colour_count + added_colours);
    // Copied from the group so that the two agree, as counts_agree demands at the next append.
    header.image_count = group.image_count;
    header.image_data_length = group.data_length;
    header.colour_count = group.colour_count;
    // The header and the single group record lie side by side at the start of the file, so one
    // checked write at position 0 updates both.
    std::array<std::uint8_t, kHeaderSize + kGroupRecordSize> booked{};
    const HeaderBytes new_header = header.serialize();
    const GroupRecordBytes new_group = group.serialize();
    std::copy(new_header.begin(), new_header.end(), booked.begin());
    std::copy(new_group.begin(), new_group.end(), booked.begin() + kHeaderSize);
    if (Status written = write_checked(file, 0, booked); !written) {
        // Put the old counts back and drop the entries they do not count.
        std::array<std::uint8_t, kHeaderSize + kGroupRecordSize> old{};
        std::copy(old_header.begin(), old_header.end(), old.begin());
        std::copy(old_group.begin(), old_group.end(), old.begin() + kHeaderSize);
        // The entries are cut off only if the old counts were written back. Otherwise the header
        // might already count them and would then point past the end of the file.
        if (file.seek(0) && file.write_all(old.data(), old.size())) {
            file.truncate(end);
        }
        return written;
    }
    // Bytes of an older, longer cut-off entry may still follow the new ones.
    const std::optional<std::uint64_t> size = file.size();
    // If the old end is 1000, a cut-off entry reached 1900 and the new ones take 400 bytes, the
    // file is cut from 1900 to 1400. If the size cannot be told, the rest stays: it lies behind
    // the counted entries, where the next append writes.
    if (size && *size > new_end) {
        file.truncate(new_end);
    }
    if (!file.close()) {
        return Status::failure(file.failure("Cannot close"));
    }
    return Status::success();
}

}  // namespace morvex
