// Changing libraries: renumbering in place, appending images.
#include <algorithm>
#include <limits>
#include <vector>

#include "library/atomic_file.h"
#include "library/container.h"
#include "library/file_io.h"
#include "library/file_lock.h"

namespace morvex {

namespace {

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
// signature, which is no library and must not be written into.
Result<EntryWalker> open_for_change(const std::string& path) {
    auto file = BinaryFile::open(path, BinaryFile::Mode::ReadWrite);
    if (!file) {
        return Result<EntryWalker>::failure(file.error());
    }
    return EntryWalker::over(std::move(file.value()));
}

// Writes the bytes at the position and reads them back. A write that fails part way (a full
// disk, a file size limit) may have changed some of the bytes: the old ones are put back.
template <std::size_t N>
Status write_checked(BinaryFile& file, std::uint64_t position,
                     const std::array<std::uint8_t, N>& bytes) {
    std::array<std::uint8_t, N> old{};
    if (!file.seek(position) || !file.read_exact(old.data(), N)) {
        return Status::failure(file.failure("Cannot read"));
    }
    std::array<std::uint8_t, N> again{};
    if (!file.seek(position) || !file.write_all(bytes.data(), N) || !file.sync() ||
        !file.seek(position) || !file.read_exact(again.data(), N)) {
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

Result<GroupRecord> read_group(BinaryFile& file, int index) {
    GroupRecordBytes bytes{};
    if (!file.seek(kHeaderSize + std::uint64_t(index) * kGroupRecordSize) ||
        !file.read_exact(bytes.data(), bytes.size())) {
        return Result<GroupRecord>::failure("The group records of " + in_quotes(file.path()) +
                                            " cannot be read in full");
    }
    return GroupRecord::parse(bytes);
}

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

Status refuse(const std::string& path, const std::string& why) {
    return Status::failure("Cannot add to " + in_quotes(path) + ": " + why);
}

// Walks every entry the header counts; fails when the walk stops early.
Status walk_to_the_end(const std::string& path, EntryWalker& walker) {
    while (walker.next()) {
    }
    if (!walker.stopped_because().empty()) {
        return Status::failure(damaged_message(path, walker.stopped_because()));
    }
    return Status::success();
}

// In a library of one group the header repeats the group's counts; an append books the new
// entry in the group and copies the counts over, so they must agree first.
Status counts_agree(const std::string& path, const FileHeader& header, const GroupRecord& group) {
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

Result<RenumberOutcome> renumber_image(const std::string& path, int ordinal, std::uint16_t old_id,
                                       std::uint16_t new_id) {
    using R = Result<RenumberOutcome>;
    const Result<FileLock> lock = lock_for_change(path);
    if (!lock) {
        return R::failure(lock.error());
    }
    Result<EntryWalker> walker = open_for_change(path);
    if (!walker) {
        return R::failure(walker.error());
    }
    while (const std::optional<WalkedEntry> walked = walker->next()) {
        if (walked->ordinal != ordinal) {
            continue;
        }
        if (walked->record.image_id != old_id) {
            break;
        }
        ImageRecord changed = walked->record;
        changed.image_id = new_id;
        const Status written = write_checked(walker->file(), walked->position, changed.serialize());
        if (!written) {
            return R::failure(written.error());
        }
        if (!walker->file().close()) {
            return R::failure(walker->file().failure("Cannot close"));
        }
        return RenumberOutcome::Changed;
    }
    return RenumberOutcome::NothingMatched;
}

Result<RenumberOutcome> renumber_ship_group(const std::string& path, int ordinal,
                                            std::uint16_t old_group, std::uint16_t new_group) {
    using R = Result<RenumberOutcome>;
    const Result<FileLock> lock = lock_for_change(path);
    if (!lock) {
        return R::failure(lock.error());
    }
    Result<EntryWalker> walker = open_for_change(path);
    if (!walker) {
        return R::failure(walker.error());
    }
    BinaryFile& file = walker->file();
    bool changed = false;
    const std::uint64_t group_position =
        kHeaderSize + std::uint64_t(ordinal - 1) * kGroupRecordSize;
    GroupRecordBytes old_group_bytes{};
    if (ordinal >= 1 && ordinal <= int(walker->header().group_count)) {
        const Result<GroupRecord> group = read_group(file, ordinal - 1);
        if (group && group->group_id == old_group) {
            GroupRecord renumbered = *group;
            renumbered.group_id = new_group;
            old_group_bytes = group->serialize();
            if (Status written = write_checked(file, group_position, renumbered.serialize());
                !written) {
                return R::failure(written.error());
            }
            changed = true;
        }
    }
    while (const std::optional<WalkedEntry> walked = walker->next()) {
        if (walked->ordinal != ordinal) {
            continue;
        }
        if (walked->record.group_id == old_group) {
            ImageRecord renumbered = walked->record;
            renumbered.group_id = new_group;
            if (Status written = write_checked(file, walked->position, renumbered.serialize());
                !written) {
                // The group record must not keep a number that its image no longer shares.
                if (changed) {
                    (void)write_checked(file, group_position, old_group_bytes);
                }
                return R::failure(written.error());
            }
            changed = true;
        }
        break;
    }
    if (changed && !file.close()) {
        return R::failure(file.failure("Cannot close"));
    }
    return changed ? RenumberOutcome::Changed : RenumberOutcome::NothingMatched;
}

Status append_image(const std::string& path, const NewImage& image) {
    return append_images(path, std::span<const NewImage>(&image, 1));
}

Status append_images(const std::string& path, std::span<const NewImage> images) {
    if (images.empty()) {
        return Status::success();
    }
    const Result<FileLock> lock = lock_for_change(path);
    if (!lock) {
        return Status::failure(lock.error());
    }
    Result<EntryWalker> walker = open_for_change(path);
    if (!walker) {
        return Status::failure(walker.error());
    }
    BinaryFile& file = walker->file();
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
    if (Status walked = walk_to_the_end(path, *walker); !walked) {
        return walked;
    }
    // Whatever lies after the last counted entry (an entry whose append was cut off before
    // its header was written) belongs to no entry: the new ones take its place.
    const std::uint64_t end = walker->next_position();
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
    if (!file.seek(end) || !file.write_all(entries.data(), entries.size()) || !file.sync()) {
        const Status failed = Status::failure(file.failure("Cannot write the new image to"));
        file.truncate(end);
        return failed;
    }

    const HeaderBytes old_header = header.serialize();
    const GroupRecordBytes old_group = group.serialize();
    group.image_count = std::uint16_t(group.image_count + images.size());
    group.data_length = std::uint32_t(group.data_length + added_length);
    group.colour_count = std::uint32_t(group.colour_count + added_colours);
    header.image_count = group.image_count;
    header.image_data_length = group.data_length;
    header.colour_count = group.colour_count;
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
        if (file.seek(0) && file.write_all(old.data(), old.size())) {
            file.truncate(end);
        }
        return written;
    }
    // Bytes of an older, longer cut-off entry may still follow the new ones.
    const std::optional<std::uint64_t> size = file.size();
    if (size && *size > new_end) {
        file.truncate(new_end);
    }
    if (!file.close()) {
        return Status::failure(file.failure("Cannot close"));
    }
    return Status::success();
}

}  // namespace morvex
