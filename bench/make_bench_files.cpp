// SPDX-License-Identifier: GPL-3.0-or-later
// The libraries and prepared pictures of the whole-command benchmark (scripts/bench-cli.sh):
//
//   make_bench_files hull N FILE     a HULL library of N craft pictures of 32 x 32 (N up to
//                                    60000), image ids 4700, 4701, ... in one group
//   make_bench_files ship FILE       a SHIP library of 254 craft pictures of 180 x 180
//   make_bench_files rgba KIND FILE PACK
//                                    the RGBA pixels that Export PNG writes for each entry of
//                                    the library, under the same file names, for the Pillow
//                                    peer: per picture a line "NAME WIDTH HEIGHT" and then
//                                    WIDTH * HEIGHT * 4 bytes
//
// The libraries are written in one go; a thousand appends would walk the file each time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/container/dat_records.h"
#include "library/kinds/library_kinds.h"
#include "library/operations/picture_export.h"
#include "library/pixels/colour.h"
#include "tests/library/codec_pictures.h"

namespace {

using namespace morvex;

// Builds the benchmark's input files: two generated libraries, and a pack of decoded pixels read
// back from an existing library. A library is put together in memory as a file header, then the
// group records, then the entries, and goes to disk in a single write. The entries are collected
// first, because the header and group records in front of them carry totals known only once the
// last picture is encoded. main picks one mode from the arguments and turns its result into the
// exit status: 0 when made, 1 on failure, 2 for wrong arguments.
void append(std::vector<std::uint8_t>& out, const auto& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// An entry is its record, then the palette, then the pixel bytes, with nothing between them. The
// record must have been made from the same encoded image, since it carries the palette and pixel
// sizes.
void append_entry(std::vector<std::uint8_t>& out, const ImageRecord& record,
                  const EncodedImage& e) {
    append(out, record.serialize());
    // Each colour takes three bytes in the order red, green, blue, so a palette of 64 colours adds
    // 192 bytes.
    for (const Colour c : e.palette) {
        out.insert(out.end(), {red(c), green(c), blue(c)});
    }
    append(out, e.pixels);
}

// Replaces a file that is already there. If the path can't be opened, the stream is in a failed
// state, the write does nothing and the result is false.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// The count must be from 1 to 60000, which main checks. The last id is then at most 4700 + 59999 =
// 64699, so ids and the image count both fit in 16 bits.
bool make_hull(int images, const std::string& path) {
    FileHeader header;
    header.kind_code = kind_code(LibraryKind::Hull);
    GroupRecord group;
    group.group_id = kHullGroupId;
    std::vector<std::uint8_t> entries;
    for (int i = 0; i < images; ++i) {
        // The last argument differs for each picture and starts at 1.
        const Bitmap8 picture = testing::craft_picture(32, 32, 64, std::uint32_t(i + 1));
        const EncodedImage e = encode_two_byte(picture, 32, 32).value();
        const ImageRecord record =
            make_image_record(kFormatTwoByte, 32, 32, group.group_id, std::uint16_t(4700 + i),
                              e.palette.size(), e.pixels.size())
                .value();
        append_entry(entries, record, e);
        // Summed from the records rather than computed from the image count, so the total stays
        // right if palettes differ in size.
        group.colour_count += record.colour_count;
    }
    // The data length covers records, palettes and pixels together, as append_entry laid them
    // down.
    group.image_count = std::uint16_t(images);
    group.data_length = std::uint32_t(entries.size());
    // With a single group, the totals of the file are those of the group.
    header.group_count = 1;
    header.image_count = group.image_count;
    header.image_data_length = group.data_length;
    header.colour_count = group.colour_count;
    header.group_block_length = kGroupRecordSize;
    std::vector<std::uint8_t> bytes;
    append(bytes, header.serialize());
    append(bytes, group.serialize());
    append(bytes, entries);
    return write_file(path, bytes);
}

// Unlike the HULL library, each picture gets a group of its own, and its image id within that
// group is 1.
bool make_ship(const std::string& path) {
    constexpr int kPictures = 254;
    constexpr int kSide = 180;
    FileHeader header;
    header.kind_code = kind_code(LibraryKind::Ship);
    std::vector<std::uint8_t> groups;
    std::vector<std::uint8_t> entries;
    for (int k = 0; k < kPictures; ++k) {
        const Bitmap8 picture = testing::craft_picture(kSide, kSide, 200, std::uint32_t(k + 1));
        const EncodedImage e = encode_row_run(picture, kSide, kSide).value();
        const std::uint16_t group_id = std::uint16_t(kFirstShipGroupId + k);
        const ImageRecord record = make_image_record(kFormatRowRun, kSide, kSide, group_id, 1,
                                                     e.palette.size(), e.pixels.size())
                                       .value();
        GroupRecord group;
        group.group_id = group_id;
        group.image_count = 1;
        // Taken before the entry is appended, and counted from the start of the entries, not of
        // the file. If the entries grow from 1000 to 1500 bytes, the group gets offset 1000 and
        // length 500.
        group.data_offset = std::uint32_t(entries.size());
        append_entry(entries, record, e);
        group.data_length = std::uint32_t(entries.size()) - group.data_offset;
        group.colour_count = record.colour_count;
        header.colour_count += group.colour_count;
        append(groups, group.serialize());
    }
    header.group_count = kPictures;
    header.image_count = kPictures;
    header.image_data_length = std::uint32_t(entries.size());
    // The size in bytes of all the serialized group records, which stand between the header and
    // the entries.
    header.group_block_length = std::uint32_t(groups.size());
    std::vector<std::uint8_t> bytes;
    append(bytes, header.serialize());
    append(bytes, groups);
    append(bytes, entries);
    return write_file(path, bytes);
}

// Pixel bytes may have the value of a line break, so a reader must use the width and height in the
// text line to find where the next picture starts.
bool make_rgba_pack(LibraryKind kind, const std::string& library, const std::string& pack) {
    std::ofstream out(pack, std::ios::binary | std::ios::trunc);
    const Result<FileHeader> header = visit_entries(library, [&](int, const ImageEntry& entry) {
        const std::optional<std::string> name = morvex::export_name(kind, entry.record);
        const Result<RgbaImage> picture = morvex::decode_rgba_for_export(entry);
        // An entry without an export name or that can't be decoded leaves nothing in the pack, and
        // returning true goes on to the next one.
        if (!name || !picture) {
            return true;
        }
        // Keeps what follows the last backslash. Without a backslash, npos + 1 wraps to 0 and the
        // whole name stays.
        std::string file = name->substr(name->find_last_of('\\') + 1);
        // Relies on the name ending in a dot and three letters: "0001.bmp" becomes "0001.png".
        file.replace(file.size() - 4, 4, ".png");
        out << file << " " << picture->width << " " << picture->height << "\n";
        out.write(reinterpret_cast<const char*>(picture->pixels.data()),
                  std::streamsize(picture->pixels.size()));
        return true;
    });
    return header.ok() && bool(out);
}

int usage() {
    std::cerr << "usage: make_bench_files hull N FILE | ship FILE | rgba KIND FILE PACK\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    bool made = false;
    if (args.size() == 3 && args[0] == "hull") {
        // Text that isn't a number gives 0, which the range check below turns away with the usage
        // message.
        const int images = std::atoi(args[1].c_str());
        if (images < 1 || images > 60000) {
            return usage();
        }
        made = make_hull(images, args[2]);
    } else if (args.size() == 2 && args[0] == "ship") {
        made = make_ship(args[1]);
    } else if (args.size() == 4 && args[0] == "rgba") {
        const std::optional<LibraryKind> kind = kind_from_name(args[1]);
        if (!kind) {
            return usage();
        }
        made = make_rgba_pack(*kind, args[2], args[3]);
    } else {
        return usage();
    }
    // For rgba this also covers a source library that could not be read.
    if (!made) {
        std::cerr << "make_bench_files: could not write the file\n";
        return 1;
    }
    return 0;
}
