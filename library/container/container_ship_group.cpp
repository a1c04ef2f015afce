// SPDX-License-Identifier: GPL-3.0-or-later
// Adding groups of one picture each to a SHIP library: the file is rebuilt beside the library
// and renamed over it; where no new file can take its place (its folder takes no new file, or
// it has several names), it is rewritten in place under a rollback journal, which also holds
// the old entries the new contents keep.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "library/container/container.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/io/file_lock.h"
#include "library/io/in_place_rewrite.h"
#include "library/io/rollback_journal.h"

namespace morvex {

namespace {

constexpr std::uint64_t kMaxU16 = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint16_t kShipPictureSize = 180;
constexpr std::uint16_t kShipImageId = 1;
constexpr std::size_t kCopyChunk = 1 << 16;

std::string in_quotes(const std::string& path) {
    return "\"" + path + "\"";
}

Status refuse(const std::string& path, const std::string& why) {
    return Status::failure("Cannot add a ship picture to " + in_quotes(path) + ": " + why);
}

// What the rewrite needs from the old library, checked against the file.
struct OldLibrary {
    FileHeader header;
    std::vector<GroupRecordBytes> groups;
    std::uint64_t groups_data_length = 0;  // sum of the group data lengths
    std::vector<WalkedEntry> entries;
};

Result<OldLibrary> survey(const std::string& path, EntryWalker& walker) {
    using R = Result<OldLibrary>;
    OldLibrary old;
    old.header = walker.header();
    if (!old.header.has_signature()) {
        return R::failure("The file " + in_quotes(path) + " is not an image library");
    }
    BinaryFile& file = walker.file();
    for (int n = 0; n < old.header.group_count; ++n) {
        GroupRecordBytes bytes{};
        if (!file.seek(kHeaderSize + std::uint64_t(n) * kGroupRecordSize) ||
            !file.read_exact(bytes.data(), bytes.size())) {
            return R::failure("The group records of " + in_quotes(path) +
                              " cannot be read in full");
        }
        old.groups.push_back(bytes);
        old.groups_data_length += GroupRecord::parse(bytes).data_length;
    }
    while (const std::optional<WalkedEntry> walked = walker.next()) {
        old.entries.push_back(*walked);
    }
    if (!walker.stopped_because().empty()) {
        return R::failure(damaged_message(path, walker.stopped_because()));
    }
    // Each group counts its images; the header counts them all.
    std::uint64_t counted = 0;
    for (const GroupRecordBytes& bytes : old.groups) {
        counted += GroupRecord::parse(bytes).image_count;
    }
    if (counted != old.header.image_count) {
        return R::failure(
            damaged_message(path, "its header counts " + std::to_string(old.header.image_count) +
                                      " images, its group records " + std::to_string(counted)));
    }
    return old;
}

template <class Writer>
Status copy_range(BinaryFile& from, std::uint64_t position, std::uint64_t length, Writer& to) {
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyChunk)));
    if (!from.seek(position)) {
        return Status::failure(from.failure("Cannot read"));
    }
    while (length > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyChunk));
        if (!from.read_exact(buffer.data(), n)) {
            return Status::failure(from.failure("Cannot read"));
        }
        if (Status written = to.write(buffer.data(), n); !written) {
            return written;
        }
        length -= n;
    }
    return Status::success();
}

// One new group of the new library: its group record, image record and the entry's data.
struct AddedGroup {
    GroupRecord group;
    ImageRecord record;
    const NewShipGroup* picture = nullptr;
};

// The new library's parts that the old one does not have.
struct NewGroups {
    FileHeader header;
    std::vector<AddedGroup> groups;
};

// Header, group records, the new group records, the old entries (copy_old(position, length)
// writes the old library's bytes from wherever the writer keeps them), the new entries.
template <class Writer, class CopyOld>
Status write_library(Writer& to, const CopyOld& copy_old, const OldLibrary& old,
                     const NewGroups& added) {
    Status s = to.write(added.header.serialize());
    for (const GroupRecordBytes& bytes : old.groups) {
        s = s ? to.write(bytes) : s;
    }
    for (const AddedGroup& group : added.groups) {
        s = s ? to.write(group.group.serialize()) : s;
    }
    for (const WalkedEntry& entry : old.entries) {
        s = s ? copy_old(entry.position, entry.record.entry_size()) : s;
    }
    for (const AddedGroup& group : added.groups) {
        s = s ? to.write(group.record.serialize()) : s;
        std::vector<std::uint8_t> colours;
        colours.reserve(group.picture->palette.size() * kPaletteEntrySize);
        for (Colour c : group.picture->palette) {
            colours.insert(colours.end(), {red(c), green(c), blue(c)});
        }
        s = s ? to.write(colours) : s;
        s = s ? to.write(group.picture->pixels) : s;
    }
    return s;
}

// The folder of a file's path, ending in a separator (empty for a bare name).
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where no new file can be built beside the library, the library itself is rewritten under a
// journal of its old contents, read through the caller's handle `old_file`; the old entries are
// then read from the journal, never from the file being overwritten. A failure puts the old
// bytes back from the journal. A library that cannot be written either keeps the reason the
// new file could not be made.
Status rewrite_in_place(const std::string& path, const std::string& ship_tmp_path,
                        BinaryFile& old_file, const OldLibrary& old, const NewGroups& added,
                        const Status& why_not_beside) {
    if (!BinaryFile::open(path, BinaryFile::Mode::ReadWrite)) {
        return why_not_beside;
    }
    InPlaceRewriter to(path, folder_of(ship_tmp_path));
    if (Status opened = to.open(old_file); !opened) {
        return opened;
    }
    const auto copy_old = [&to](std::uint64_t position, std::uint64_t length) {
        return to.copy_old(position, length);
    };
    const Status written = write_library(to, copy_old, old, added);
    return written ? to.commit() : to.abandon(written);
}

// The SHIP.tmp copy, written whole from the open library under the copy's own lock, so that
// two programs adding to two libraries never mix their copies; nothing is ever read back from
// it. A new file is renamed over the old copy; where the copy's folder takes no new file, the
// old copy is overwritten under that lock.
Status copy_to_ship_tmp(const std::string& path, BinaryFile& from, std::uint64_t length,
                        const std::string& ship_tmp_path) {
    const auto refused = [&](const std::string& why) {
        return Status::failure("Cannot copy " + in_quotes(path) + " to " +
                               in_quotes(ship_tmp_path) + ": " + why);
    };
    const Result<FileLock> copy_lock = FileLock::acquire(ship_tmp_path);
    if (!copy_lock) {
        return Status::failure(copy_lock.error());
    }
    AtomicFileWriter copy(ship_tmp_path);
#ifdef _WIN32
    // Windows replaces no file that a handle holds open, and the copy's lock is such a handle:
    // there the copy is written into SHIP.tmp in place, under that lock.
    Status s = Status::failure("the lock holds SHIP.tmp open");
#else
    Status s = copy.open();
#endif
    if (s) {
        s = copy_range(from, 0, length, copy);
        if (!s) {
            copy.abandon();
            return refused(s.error());
        }
        const Status committed = copy.commit();
        if (!committed) {
            return refused(committed.error());
        }
    } else {
        // An older read-only copy must not stop the new one.
        (void)clear_read_only(ship_tmp_path);
        std::FILE* f = open_file_stream(ship_tmp_path, "wb");
        if (f == nullptr) {
            return refused(last_error_text());
        }
        struct Stream {
            std::FILE* f;
            Status write(const void* data, std::size_t size) {
                return std::fwrite(data, 1, size, f) == size
                           ? Status::success()
                           : Status::failure("Cannot write: " + last_error_text());
            }
        } stream{f};
        s = copy_range(from, 0, length, stream);
        const bool closed = std::fclose(f) == 0;
        if (!s || !closed) {
            return refused(s ? last_error_text() : s.error());
        }
    }
    // The new copy takes an older read-only copy's permissions: it is left writable.
    return clear_read_only(ship_tmp_path);
}

}  // namespace

Status add_ship_group(const std::string& path, const std::string& ship_tmp_path,
                      std::uint16_t group_id, const Palette& palette,
                      const std::vector<std::uint8_t>& pixels, const WriteCheck& check) {
    const NewShipGroup group{group_id, palette, pixels};
    return add_ship_groups(path, ship_tmp_path, std::span<const NewShipGroup>(&group, 1), check);
}

Status add_ship_groups(const std::string& path, const std::string& ship_tmp_path,
                       std::span<const NewShipGroup> groups, const WriteCheck& check) {
    if (groups.empty()) {
        return Status::success();
    }
    // A FIFO would block the lock's own open; a device or a folder is no library.
    if (Status regular = refuse_unless_regular_file(path); !regular) {
        return regular;
    }
    Result<FileLock> lock = FileLock::acquire(path);
    if (!lock) {
        return Status::failure(lock.error());
    }
    if (Result<Recovery> recovered = roll_back_interrupted_write_locked(path); !recovered) {
        return Status::failure(recovered.error());
    }
    Result<BinaryFile> file = BinaryFile::open(path, BinaryFile::Mode::Read);
    if (!file) {
        return Status::failure(file.error());
    }
    Result<EntryWalker> walker = EntryWalker::over(std::move(file.value()));
    if (!walker) {
        return Status::failure(walker.error());
    }
    // The library is checked before anything is copied: a damaged library never replaces the
    // copy of a good one.
    Result<OldLibrary> surveyed = survey(path, *walker);
    if (!surveyed) {
        return Status::failure(surveyed.error());
    }
    const OldLibrary& old = *surveyed;
    if (check) {
        LockedLibrary library;
        library.header = old.header;
        for (const GroupRecordBytes& bytes : old.groups) {
            library.groups.push_back(GroupRecord::parse(bytes));
        }
        library.entries = old.entries;
        if (Status checked = check(library); !checked) {
            return checked;
        }
    }
    if (Status copied = copy_to_ship_tmp(path, walker->file(), walker->file_size(), ship_tmp_path);
        !copied) {
        return copied;
    }

    NewGroups added{old.header, {}};
    std::uint64_t added_length = 0;
    std::uint64_t added_colours = 0;
    std::uint64_t last_offset = 0;  // the data offset of the last new group
    for (const NewShipGroup& picture : groups) {
        const std::optional<ImageRecord> record =
            make_image_record(kFormatRowRun, kShipPictureSize, kShipPictureSize, picture.group_id,
                              kShipImageId, picture.palette.size(), picture.pixels.size());
        if (!record) {
            return refuse(path, "the picture is too large");
        }
        // Each group's data follows the data of the groups before it.
        GroupRecord group;
        group.group_id = picture.group_id;
        group.image_count = 1;
        group.data_length = std::uint32_t(record->entry_size());
        group.colour_count = record->colour_count;
        group.data_offset = std::uint32_t(old.groups_data_length + added_length);
        added.groups.push_back({group, *record, &picture});
        last_offset = old.groups_data_length + added_length;
        added_length += record->entry_size();
        added_colours += record->colour_count;
    }
    if (old.header.group_count + groups.size() > kMaxU16 ||
        old.header.image_count + groups.size() > kMaxU16) {
        return refuse(path, "the library holds the most pictures it can count");
    }
    if (old.header.image_data_length + added_length > kMaxU32 ||
        old.header.colour_count + added_colours > kMaxU32 ||
        old.header.group_block_length + std::uint64_t(kGroupRecordSize) * groups.size() > kMaxU32 ||
        last_offset > kMaxU32) {
        return refuse(path, "the library would grow past the lengths it can count");
    }

    FileHeader& header = added.header;
    header.group_count = std::uint16_t(header.group_count + groups.size());
    header.image_count = std::uint16_t(header.image_count + groups.size());
    header.image_data_length = std::uint32_t(header.image_data_length + added_length);
    header.colour_count = std::uint32_t(header.colour_count + added_colours);
    header.group_block_length =
        std::uint32_t(header.group_block_length + kGroupRecordSize * groups.size());

    AtomicFileWriter beside(path);
    const Status opened = beside.open();
    if (!opened) {
        return rewrite_in_place(path, ship_tmp_path, walker->file(), old, added, opened);
    }
    const auto copy_old = [&](std::uint64_t position, std::uint64_t length) {
        return copy_range(walker->file(), position, length, beside);
    };
    Status s = write_library(beside, copy_old, old, added);
    walker->file().close();  // Windows cannot replace a file that is still open
    if (!s) {
        beside.abandon();
        return s;
    }
    lock->release_before_rename();
    return beside.commit();
}

}  // namespace morvex
