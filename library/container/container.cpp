// SPDX-License-Identifier: GPL-3.0-or-later
// Creating, identifying and reading libraries.
#include "library/container/container.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "library/base/byte_order.h"
#include "library/codecs/block_codecs.h"
#include "library/codecs/row_run_codec.h"
#include "library/container/pixel_format.h"
#include "library/io/atomic_file.h"
#include "library/io/rollback_journal.h"
#include "library/pixels/decoded_image.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

namespace {

std::string in_quotes(const std::string& path) {
    return "\"" + path + "\"";
}

// The second test of identify kind, on the first group id.
bool first_group_says(LibraryKind kind, std::uint16_t group_id) {
    const KindDescription& d = describe(kind);
    return d.identified_by_group && group_id >= d.group_id && group_id <= d.last_group_id;
}

Result<FileHeader> read_header(BinaryFile& file) {
    HeaderBytes bytes{};
    // The seek makes the result independent of where earlier reads left the file. A successful
    // read leaves the position right after the header, and identify_kind counts on that for its
    // next read.
    if (!file.seek(0) || !file.read_exact(bytes.data(), bytes.size())) {
        return Result<FileHeader>::failure("The file " + in_quotes(file.path()) +
                                           " is too short for a library header");
    }
    return FileHeader::parse(bytes);
}

// Whether the file starts with the 8 bytes of the library signature.
bool starts_with_signature(BinaryFile& file) {
    Signature bytes{};
    // The order of the tests matters: the bytes are compared once the read has filled them. A file
    // shorter than the signature gives false, not an error.
    return file.seek(0) && file.read_exact(bytes.data(), bytes.size()) && bytes == kSignature;
}

// Builds the middle of a sentence, such as "image entry 3 at offset 176 cannot be read". The
// ordinal is 1-based, as in WalkedEntry.
std::string entry_fault(int ordinal, std::uint64_t position, const std::string& what) {
    return "image entry " + std::to_string(ordinal) + " at offset " + std::to_string(position) +
           " " + what;
}

}  // namespace

namespace {

// Row-run formats (23, 7): a row count and at most 255 ops of at most 128 bytes a row (a
// byte-run of 127 is the longest op), plus the end. Also the bound of unknown formats, so that
// such entries still walk.
std::uint64_t most_row_run_data(std::uint64_t height) {
    constexpr std::uint64_t kMostOpBytes = 128;
    // With 255 ops a row this is 1 + 255 * 128 = 32641 bytes, so a picture 180 rows high may hold
    // 180 * 32641 + 1 = 5875381. The width plays no part in the bound.
    constexpr std::uint64_t kMostRowBytes = 1 + std::uint64_t(kMaxOpsPerRow) * kMostOpBytes;
    return height * kMostRowBytes + 1;
}

// An LZMA stream may be a little longer than what it packs: the properties, about one byte in
// 64 for data that does not pack, and a generous allowance for the stream's own bookkeeping.
std::uint64_t most_lzma_data(std::uint64_t raw) {
    constexpr std::uint64_t kPropertiesBytes = 5;
    constexpr std::uint64_t kStreamHeadroom = 64 * 1024;
    // For a 64 x 64 picture of four bytes a pixel, raw is 16384 and the bound is 16384 + 256 + 5 +
    // 65536 = 82181 bytes.
    return raw + raw / 64 + kPropertiesBytes + kStreamHeadroom;
}

// A picture of format 25 of an allowed size.
std::uint64_t most_32bit_data(const ImageRecord& record) {
    const std::uint64_t width = record.block_width;
    const std::uint64_t height = record.block_height;
    const std::uint64_t raw = width * height * kRgbaPixelBytes;
    // The narrowing to int relies on the caller: most_pixel_data calls this after
    // image_size_allowed has accepted the width and height.
    const std::uint64_t blocks = block_data_size(int(width), int(height));
    // With no pixel data every colour count 0 reads as BC7: raw pixels, or blocks when fewer.
    switch (pixel_format(record, 0)) {
        case PixelFormat::Bc7:
            return std::max(raw, blocks);
        case PixelFormat::Lzma32:
            return most_lzma_data(raw);
        case PixelFormat::Bc3:
        case PixelFormat::Bc5:
            return blocks;
        default:
            // A 32-bit picture that reads as none of the formats above gets the same row-run bound
            // as unknown formats.
            return most_row_run_data(height);
    }
}

}  // namespace

// Sizes no decoder takes are held to what the largest picture would need, so a length that
// lies costs no more than that.
std::uint64_t most_pixel_data(const ImageRecord& record) {
    const bool is_32bit = record.image_format == kFormat32Bit;
    const std::uint64_t ceiling = is_32bit ? most_lzma_data(kMaxImagePixels * kRgbaPixelBytes)
                                           : 2 * std::uint64_t(kMaxImagePixels);
    const std::uint64_t width = record.block_width;
    const std::uint64_t height = record.block_height;
    // The sizes are capped at INT_MAX before they are narrowed, because a larger value could turn
    // negative as an int and be judged as a different size.
    if (!image_size_allowed(int(std::min<std::uint64_t>(width, INT_MAX)),
                            int(std::min<std::uint64_t>(height, INT_MAX)))) {
        return ceiling;
    }
    std::uint64_t most = 0;
    if (record.image_format == kFormatTwoByte) {
        most = width * height * 2;
    } else if (is_32bit) {
        most = most_32bit_data(record);
    } else {
        most = most_row_run_data(height);
    }
    // The row-run bound grows with the height alone, so a tall and narrow picture can exceed the
    // ceiling even though its size is allowed. The smaller value wins.
    return std::min(most, ceiling);
}

std::uint64_t used_pixel_data(const ImageRecord& record) {
    // Readers size their pixel buffer with this value, so a block length far beyond the picture's
    // needs does not turn into an equally large allocation.
    return std::min<std::uint64_t>(record.pixel_data_length(), most_pixel_data(record));
}

Status create_empty_library(LibraryKind kind, const std::string& path) {
    FileHeader header;
    header.kind_code = std::uint32_t(kind_code(kind));
    const std::optional<std::uint16_t> group_id = created_group_id(kind);
    std::vector<std::uint8_t> bytes;
    // The header must be complete before it is serialized below, so the group fields are set
    // first. The block length counts the group record for Hull and stays 0 for the other kinds,
    // although the record itself is written for them too.
    if (group_id) {
        header.group_count = 1;
        header.group_block_length = kind == LibraryKind::Hull ? kGroupRecordSize : 0;
    }
    const HeaderBytes head = header.serialize();
    bytes.insert(bytes.end(), head.begin(), head.end());
    if (group_id) {
        GroupRecord group;
        group.group_id = *group_id;
        const GroupRecordBytes record = group.serialize();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // The whole content is built in memory and handed over in one call, so an existing file of
    // that name is replaced by complete contents.
    return replace_file_atomically(path, bytes);
}

bool identify_kind(LibraryKind kind, const std::string& path) {
    auto file = BinaryFile::open(path, BinaryFile::Mode::Read);
    if (!file) {
        return false;
    }
    const Result<FileHeader> header = read_header(*file);
    if (!header || !header->has_signature()) {
        return false;
    }
    // A matching kind code settles the question without a look at the groups. The group id is
    // consulted when the code differs.
    if (header->kind_code == std::uint32_t(kind_code(kind))) {
        return true;
    }
    // Mission is recognised by its kind code alone. With a group count of 0 the bytes after the
    // header are not a group record, so they must not be read as a group id.
    if (kind == LibraryKind::Mission || header->group_count == 0) {
        return false;
    }
    std::array<std::uint8_t, 2> id{};
    // There is no seek here: read_header left the position just past the header, where the first
    // group record begins with its group id. A seek or read added in between would break this.
    if (!file->read_exact(id.data(), id.size())) {
        return false;
    }
    return first_group_says(kind, read_u16(id.data()));
}

std::string no_library_message(const std::string& path) {
    return in_quotes(path) + " is no image library: it does not start with the library signature";
}

EntryWalker::EntryWalker(BinaryFile file, FileHeader header, std::uint64_t file_size)
    : file_(std::move(file)), header_(header), file_size_(file_size) {
    next_position_ = first_position();
}

std::uint64_t EntryWalker::first_position() const {
    // The offset comes from the group count, not from the header's group block length, which
    // create_empty_library leaves at 0 for some kinds. With a 34-byte header and 24-byte group
    // records, two groups put the first entry at 34 + 48 = 82.
    return kHeaderSize + std::uint64_t(header_.group_count) * kGroupRecordSize;
}

Result<EntryWalker> EntryWalker::open(const std::string& path) {
    // A change cut off by a kill is undone before anything of it is read.
    if (Result<Recovery> recovered = roll_back_interrupted_write(path); !recovered) {
        return Result<EntryWalker>::failure(recovered.error());
    }
    auto file = BinaryFile::open(path, BinaryFile::Mode::Read);
    if (!file) {
        return Result<EntryWalker>::failure(file.error());
    }
    return over(std::move(file.value()));
}

// Unlike open(), this does no rollback of an interrupted change, so a caller must have done that
// before handing over the file. The length is taken once here, and next() measures every entry
// against it.
Result<EntryWalker> EntryWalker::over(BinaryFile file) {
    const std::optional<std::uint64_t> size = file.size();
    if (!size) {
        return Result<EntryWalker>::failure(file.failure("Cannot tell the length of"));
    }
    // Any other file (a picture, zeros) is refused before a byte of it is taken for a count.
    if (!starts_with_signature(file)) {
        return Result<EntryWalker>::failure(no_library_message(file.path()));
    }
    Result<FileHeader> header = read_header(file);
    if (!header) {
        return Result<EntryWalker>::failure(header.error());
    }
    return EntryWalker(std::move(file), *header, *size);
}

std::optional<WalkedEntry> EntryWalker::next() {
    // Clearing the current entry first means that read_palette_and_pixels fails after the walk has
    // ended, instead of returning the previous entry again.
    current_.reset();
    // A recorded reason is final: further calls return nothing and do not retry the faulty entry.
    // Running past the image count ends the walk with the reason still empty.
    if (!stopped_because_.empty() || next_ordinal_ > int(header_.image_count)) {
        return std::nullopt;
    }
    const int ordinal = next_ordinal_;
    const std::uint64_t position = next_position_;
    // The position is compared first because the subtraction is unsigned and would wrap to a huge
    // value if the position lay beyond the end.
    if (position > file_size_ || file_size_ - position < kImageRecordSize) {
        stopped_because_ = entry_fault(ordinal, position, "lies past the end of the file");
        return std::nullopt;
    }
    ImageRecordBytes bytes{};
    // The seek is absolute, so the caller may move the shared file position between two calls
    // without disturbing the walk.
    if (!file_.seek(position) || !file_.read_exact(bytes.data(), bytes.size())) {
        stopped_because_ = entry_fault(ordinal, position, "cannot be read");
        return std::nullopt;
    }
    const ImageRecord record = ImageRecord::parse(bytes);
    if (!record.lengths_fit()) {
        stopped_because_ = entry_fault(ordinal, position, "has lengths that do not fit");
        return std::nullopt;
    }
    // Comparing with the bytes left avoids adding the entry size to the position, a sum that could
    // overflow. An entry that ends exactly at the end of the file is accepted.
    if (record.entry_size() > file_size_ - position) {
        stopped_because_ = entry_fault(ordinal, position, "runs past the end of the file");
        return std::nullopt;
    }
    // The walk advances after the checks have passed, so at a fault next_position() still points
    // at the faulty entry. An entry at 58 with a block length of 100 puts the next one at 58 + 18
    // + 100 = 176.
    next_ordinal_ = ordinal + 1;
    next_position_ = position + record.entry_size();
    current_ = WalkedEntry{ordinal, position, record};
    return current_;
}

Result<ImageEntry> EntryWalker::read_palette_and_pixels() {
    using R = Result<ImageEntry>;
    if (!current_) {
        return R::failure("No image entry of " + in_quotes(file_.path()) + " is being read");
    }
    // next() has checked that the whole entry lies inside the file. Bytes past what its picture
    // can use are ignored, never read: a sparse file can claim gigabytes in a few bytes.
    const ImageRecord& record = current_->record;
    std::vector<std::uint8_t> palette_bytes(static_cast<std::size_t>(record.palette_size()));
    ImageEntry entry;
    entry.record = record;
    entry.pixels.resize(used_pixel_data(record));
    // One seek serves both reads because the pixel data directly follows the palette, which
    // lengths_fit() has confirmed through the pixel offset.
    if (!file_.seek(current_->position + kImageRecordSize) ||
        !file_.read_exact(palette_bytes.data(), palette_bytes.size()) ||
        !file_.read_exact(entry.pixels.data(), entry.pixels.size())) {
        return R::failure(file_.failure("Cannot read " +
                                        entry_fault(current_->ordinal, current_->position, "of")));
    }
    entry.palette.reserve(record.palette_entries());
    // Adding 2 to the index, rather than subtracting it from the unsigned size, keeps an empty
    // palette from wrapping around. Six bytes give two colours, at i = 0 and i = 3.
    for (std::size_t i = 0; i + 2 < palette_bytes.size(); i += kPaletteEntrySize) {
        entry.palette.push_back(
            make_colour(palette_bytes[i], palette_bytes[i + 1], palette_bytes[i + 2]));
    }
    return entry;
}

Result<FileHeader> visit_entries(const std::string& path, const EntryVisitor& visit,
                                 std::string* stopped_because) {
    Result<EntryWalker> walker = EntryWalker::open(path);
    if (!walker) {
        return Result<FileHeader>::failure(walker.error());
    }
    std::string reason;
    while (const std::optional<WalkedEntry> walked = walker->next()) {
        Result<ImageEntry> entry = walker->read_palette_and_pixels();
        if (!entry) {
            reason = entry.error();
            break;
        }
        // A visitor that returns false ends the visits without a reason, so the caller sees an
        // empty string as after a complete walk.
        if (!visit(walked->ordinal, *entry)) {
            break;
        }
    }
    // A failed read of palette or pixels leaves the walker's own reason empty, so that error is
    // kept and the walker is asked only when there is none.
    if (reason.empty()) {
        reason = walker->stopped_because();
    }
    if (stopped_because != nullptr) {
        *stopped_because = reason;
    }
    // The header is returned as a success even when a faulty entry cut the visits short. Callers
    // that need the whole library must look at the reason as well.
    return walker->header();
}

Result<LibraryContents> read_entries(const std::string& path) {
    using R = Result<LibraryContents>;
    LibraryContents contents;
    Result<FileHeader> header = visit_entries(
        path,
        [&contents](int, ImageEntry& entry) {
            // Moving the entry out avoids copying its pixels. The walk is unaffected, since the
            // walker keeps its own copy of the record and position.
            contents.entries.push_back(std::move(entry));
            return true;
        },
        &contents.stopped_because);
    if (!header) {
        return R::failure(header.error());
    }
    contents.header = *header;

    // The group records that lie wholly inside the file.
    auto file = BinaryFile::open(path, BinaryFile::Mode::Read);
    // The walker and its file were closed when visit_entries returned, so the group records are
    // read through a second handle.
    if (!file) {
        return R::failure(file.error());
    }
    for (int n = 0; n < header->group_count; ++n) {
        GroupRecordBytes bytes{};
        if (!file->seek(kHeaderSize + std::uint64_t(n) * kGroupRecordSize) ||
            !file->read_exact(bytes.data(), bytes.size())) {
            // A record cut off by the end of the file ends the loop without an error, so there may
            // be fewer groups than the header counts.
            break;
        }
        contents.groups.push_back(GroupRecord::parse(bytes));
    }
    return contents;
}

Result<LockedLibrary> read_records(const std::string& path) {
    Result<EntryWalker> walker = EntryWalker::open(path);
    if (!walker) {
        return Result<LockedLibrary>::failure(walker.error());
    }
    LockedLibrary library;
    library.header = walker->header();
    // This is the walker's own file, not a second handle. Reading the groups moves its position,
    // which does no harm because next() seeks before each read.
    BinaryFile& file = walker->file();
    for (int n = 0; n < library.header.group_count; ++n) {
        GroupRecordBytes bytes{};
        if (!file.seek(kHeaderSize + std::uint64_t(n) * kGroupRecordSize) ||
            !file.read_exact(bytes.data(), bytes.size())) {
            break;
        }
        library.groups.push_back(GroupRecord::parse(bytes));
    }
    while (const std::optional<WalkedEntry> walked = walker->next()) {
        library.entries.push_back(*walked);
    }
    // The reason is known once the loop above has run to its end. It is passed on as data, so a
    // damaged library still counts as a successful read here.
    library.stopped_because = walker->stopped_because();
    return library;
}

std::optional<std::string> torn_group_reason(const std::vector<GroupRecord>& groups,
                                             const std::vector<WalkedEntry>& entries) {
    // Pairing by index makes sense when there is exactly one entry for each group. Otherwise
    // nothing is returned, which here means that the comparison does not apply, not that the ids
    // were found equal.
    if (groups.empty() || groups.size() != entries.size()) {
        return std::nullopt;
    }
    for (const GroupRecord& g : groups) {
        // With equal totals, one group could still count two images and another none, which would
        // shift the pairs, so every group must count exactly one.
        if (g.image_count != 1) {
            return std::nullopt;
        }
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The first pair that disagrees is reported and later ones are not looked at. The number
        // in the message is the index plus 1, in line with the 1-based ordinals.
        if (groups[i].group_id != entries[i].record.group_id) {
            const std::string n = std::to_string(i + 1);
            return "its group record " + n + " holds group id " +
                   std::to_string(groups[i].group_id) + ", its image entry " + n + " group id " +
                   std::to_string(entries[i].record.group_id);
        }
    }
    return std::nullopt;
}

}  // namespace morvex
