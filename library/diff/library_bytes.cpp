// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/diff/library_bytes.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "library/container/dat_records.h"

namespace morvex {

namespace {

// ordinal counts from 1 in file order; position is the entry's offset from the start of the bytes.
std::string entry_fault(int ordinal, std::uint64_t position, const std::string& what) {
    return "image entry " + std::to_string(ordinal) + " at offset " + std::to_string(position) +
           " " + what;
}

// The caller checks first that the whole array lies inside the bytes, as copy_n does not look at
// the end.
template <typename Array>
Array copy_bytes(std::span<const std::uint8_t> bytes, std::uint64_t at) {
    Array out{};
    std::copy_n(bytes.begin() + std::ptrdiff_t(at), out.size(), out.begin());
    return out;
}

}  // namespace

Result<LibraryContents> parse_library_bytes(std::span<const std::uint8_t> bytes,
                                            const std::string& name) {
    using R = Result<LibraryContents>;
    // The size is tested first, so the comparison cannot read past the end of a shorter input.
    if (bytes.size() < kSignatureSize ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return R::failure(no_library_message(name));
    }
    if (bytes.size() < kHeaderSize) {
        return R::failure("The file \"" + name + "\" is too short for a library header");
    }
    LibraryContents contents;
    contents.header = FileHeader::parse(copy_bytes<HeaderBytes>(bytes, 0));
    const std::uint64_t size = bytes.size();
    for (std::uint64_t n = 0; n < contents.header.group_count; ++n) {
        const std::uint64_t at = kHeaderSize + n * kGroupRecordSize;
        // A group table that is cut off ends the groups without setting a reason; the whole
        // records before it are kept.
        if (at + kGroupRecordSize > size) {
            break;
        }
        contents.groups.push_back(GroupRecord::parse(copy_bytes<GroupRecordBytes>(bytes, at)));
    }
    // Reckoned from the header's group count, not from the records read above, and widened before
    // the product so that it cannot wrap. When the table is cut off, this lies past the end and
    // the loop below stops at entry 1.
    std::uint64_t position =
        kHeaderSize + std::uint64_t(contents.header.group_count) * kGroupRecordSize;
    for (int ordinal = 1; ordinal <= int(contents.header.image_count); ++ordinal) {
        // position > size is tested first because size - position is unsigned and would wrap to a
        // huge number.
        if (position > size || size - position < kImageRecordSize) {
            contents.stopped_because =
                entry_fault(ordinal, position, "lies past the end of the file");
            break;
        }
        const ImageRecord record =
            ImageRecord::parse(copy_bytes<ImageRecordBytes>(bytes, position));
        // Must come before the record's lengths are used for the entry size, the palette and the
        // pixels.
        if (!record.lengths_fit()) {
            contents.stopped_because =
                entry_fault(ordinal, position, "has lengths that do not fit");
            break;
        }
        // Compared with the bytes left rather than added to position, so a large length cannot
        // overflow a sum.
        if (record.entry_size() > size - position) {
            contents.stopped_because =
                entry_fault(ordinal, position, "runs past the end of the file");
            break;
        }
        // As the file readers do: the pixel data a picture can use, the rest never read.
        ImageEntry entry;
        entry.record = record;
        const std::uint64_t palette_at = position + kImageRecordSize;
        entry.palette.reserve(record.palette_entries());
        for (std::uint64_t i = 0; i < record.palette_entries(); ++i) {
            const std::uint8_t* c = bytes.data() + palette_at + i * kPaletteEntrySize;
            entry.palette.push_back(make_colour(c[0], c[1], c[2]));
        }
        const std::uint8_t* pixels = bytes.data() + palette_at + record.palette_size();
        entry.pixels.assign(pixels, pixels + used_pixel_data(record));
        contents.entries.push_back(std::move(entry));
        // Steps over the whole stored entry, including any pixel data that used_pixel_data left
        // out.
        position += record.entry_size();
    }
    return contents;
}

}  // namespace morvex
