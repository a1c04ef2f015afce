// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/container/dat_records.h"

#include <algorithm>
#include <limits>

#include "library/base/byte_order.h"

namespace morvex {

// Turns the fixed-size header, group and image records of a library into structs and back, and
// builds the record for a new image. Each field is read and written on its own at a fixed byte
// offset, so the layout of the structs in memory does not matter. Each parse and its serialize
// must keep the same offsets: renumbering and appending read a record, change a few fields and
// write the whole of it back. Reserved fields are carried along for the same reason. Parsing
// judges nothing; lengths_fit tests an image record's lengths, and make_image_record refuses sizes
// that the 32-bit fields cannot hold.
FileHeader FileHeader::parse(const HeaderBytes& b) {
    FileHeader h;
    std::copy_n(b.begin(), kSignatureSize, h.signature.begin());
    h.reserved_word = read_u16(&b[8]);
    h.group_count = read_u16(&b[10]);
    h.image_count = read_u16(&b[12]);
    h.image_data_length = read_u32(&b[14]);
    h.colour_count = read_u32(&b[18]);
    h.kind_code = read_u32(&b[22]);
    h.reserved_dword = read_u32(&b[26]);
    h.group_block_length = read_u32(&b[30]);
    return h;
}

// Also used by append_images to get the old header bytes back for its undo, so a field left out
// here would be lost from the file by an append.
HeaderBytes FileHeader::serialize() const {
    HeaderBytes b{};
    std::copy(signature.begin(), signature.end(), b.begin());
    write_u16(&b[8], reserved_word);
    write_u16(&b[10], group_count);
    write_u16(&b[12], image_count);
    write_u32(&b[14], image_data_length);
    write_u32(&b[18], colour_count);
    write_u32(&b[22], kind_code);
    write_u32(&b[26], reserved_dword);
    write_u32(&b[30], group_block_length);
    return b;
}

GroupRecord GroupRecord::parse(const GroupRecordBytes& b) {
    GroupRecord g;
    g.group_id = read_u16(&b[0]);
    g.image_count = read_u16(&b[2]);
    g.data_length = read_u32(&b[4]);
    g.colour_count = read_u32(&b[8]);
    g.reserved_dword1 = read_u32(&b[12]);
    g.reserved_dword2 = read_u32(&b[16]);
    g.data_offset = read_u32(&b[20]);
    return g;
}

// The array starts zeroed, so a byte that no field covers would be written as zero, not with its
// former value.
GroupRecordBytes GroupRecord::serialize() const {
    GroupRecordBytes b{};
    write_u16(&b[0], group_id);
    write_u16(&b[2], image_count);
    write_u32(&b[4], data_length);
    write_u32(&b[8], colour_count);
    write_u32(&b[12], reserved_dword1);
    write_u32(&b[16], reserved_dword2);
    write_u32(&b[20], data_offset);
    return b;
}

// Many 32-bit fields lie at offsets that are not multiples of four, such as 6, 14 and 18, so the
// bytes cannot simply be laid over a struct. The first 18 bytes are the entry's prefix;
// block_length counts from byte 18 on, where block_length_again stands.
ImageRecord ImageRecord::parse(const ImageRecordBytes& b) {
    ImageRecord r;
    r.image_format = read_u16(&b[0]);
    r.width = read_u16(&b[2]);
    r.height = read_u16(&b[4]);
    r.reserved_dword0 = read_u32(&b[6]);
    r.group_id = read_u16(&b[10]);
    r.image_id = read_u16(&b[12]);
    r.block_length = read_u32(&b[14]);
    r.block_length_again = read_u32(&b[18]);
    r.palette_offset = read_u32(&b[22]);
    r.pixel_offset = read_u32(&b[26]);
    r.pixel_end_offset = read_u32(&b[30]);
    r.block_width = read_u32(&b[34]);
    r.block_height = read_u32(&b[38]);
    r.reserved_dword1 = read_u32(&b[42]);
    r.reserved_dword2 = read_u32(&b[46]);
    r.block_format = read_u32(&b[50]);
    r.block_constant = read_u32(&b[54]);
    r.colour_count = read_u32(&b[58]);
    return r;
}

ImageRecordBytes ImageRecord::serialize() const {
    ImageRecordBytes b{};
    write_u16(&b[0], image_format);
    write_u16(&b[2], width);
    write_u16(&b[4], height);
    write_u32(&b[6], reserved_dword0);
    write_u16(&b[10], group_id);
    write_u16(&b[12], image_id);
    write_u32(&b[14], block_length);
    write_u32(&b[18], block_length_again);
    write_u32(&b[22], palette_offset);
    write_u32(&b[26], pixel_offset);
    write_u32(&b[30], pixel_end_offset);
    write_u32(&b[34], block_width);
    write_u32(&b[38], block_height);
    write_u32(&b[42], reserved_dword1);
    write_u32(&b[46], reserved_dword2);
    write_u32(&b[50], block_format);
    write_u32(&b[54], block_constant);
    write_u32(&b[58], colour_count);
    return b;
}

// True when the pixels start right behind the block header and palette, and the block reaches at
// least that far. It does not look at pixel_end_offset.
bool ImageRecord::lengths_fit() const {
    return std::uint64_t(pixel_offset) == kBlockHeaderSize + palette_size() &&
           block_length >= pixel_offset;
}

// Without the test the unsigned subtraction could wrap: a block_length of 100 and a pixel_offset
// of 300 would give 4,294,967,096. A result of 0 can mean lengths that do not fit or a block
// without pixels.
std::uint32_t ImageRecord::pixel_data_length() const {
    return lengths_fit() ? block_length - pixel_offset : 0;
}

std::optional<ImageRecord> make_image_record(std::uint16_t image_format, std::uint16_t width,
                                             std::uint16_t height, std::uint16_t group_id,
                                             std::uint16_t image_id, std::uint64_t colour_count,
                                             std::uint64_t pixel_bytes) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    // The entry as a whole (18 + block length) must be countable in a 32-bit group length.
    if (colour_count > kMax / kPaletteEntrySize || pixel_bytes > kMax) {
        return std::nullopt;
    }
    // A 32-bit image gets no room for a palette, so its pixel offset is just the block header's
    // size.
    const std::uint64_t palette_entries = image_format == kFormat32Bit ? 0 : colour_count;
    const std::uint64_t pixel_offset = kBlockHeaderSize + kPaletteEntrySize * palette_entries;
    const std::uint64_t block_length = pixel_offset + pixel_bytes;
    // With a prefix of 18, the largest block_length that passes is 4,294,967,277. This also makes
    // the 32-bit casts below lossless.
    if (kEntryPrefixSize + block_length > kMax) {
        return std::nullopt;
    }
    ImageRecord r;
    r.image_format = image_format;
    r.width = width;
    r.height = height;
    r.group_id = group_id;
    r.image_id = image_id;
    r.block_length = std::uint32_t(block_length);
    r.block_length_again = std::uint32_t(block_length);
    r.palette_offset = kBlockHeaderSize;
    r.pixel_offset = std::uint32_t(pixel_offset);
    // Offsets count from the start of the block, not of the entry, so the pixels end exactly at
    // block_length.
    r.pixel_end_offset = std::uint32_t(block_length);
    r.block_width = width;
    r.block_height = height;
    r.block_format = image_format;
    r.block_constant = kBlockConstant;
    r.colour_count = std::uint32_t(colour_count);
    return r;
}

// An empty result means that this kind of library creates no group, which callers must keep apart
// from an id of 0.
std::optional<std::uint16_t> created_group_id(LibraryKind kind) {
    const KindDescription& d = describe(kind);
    if (!d.creates_group) {
        return std::nullopt;
    }
    return d.group_id;
}

}  // namespace morvex
