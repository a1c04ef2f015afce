// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_data/image_search.h"

#include <algorithm>
#include <cctype>

#include "game_data/mapped_file.h"
#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/container/entry_picture.h"
#include "library/container/pixel_format.h"
#include "platform/windows_path.h"

namespace morvex {
namespace {

std::uint16_t compared_id(LibraryKind kind, std::uint16_t group_id, std::uint16_t image_id) {
    return kind == LibraryKind::Ship ? group_id : image_id;
}

std::string upper_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// One library during one search: answers from its index where the index knows, walks the
// file's records (through a mapping opened on first need) where it does not, and adds what it
// walked to the index. Only whole pieces inside the file are read, and each is counted.
class LibraryWalk {
  public:
    LibraryWalk(std::string path, LibraryIndex& index, SearchStats& stats)
        : path_(std::move(path)), index_(index), stats_(stats) {}

    bool is_kind(LibraryKind kind) {
        std::optional<bool>& answer = index_.is_kind[std::size_t(kind_code(kind) - 1)];
        if (!answer) {
            answer = identify_kind(kind, path_);
        }
        return *answer;
    }

    // The first image record of the library whose compared id is `id`, with its palette and
    // pixels; nothing when there is none, or when that entry does not fit the file.
    std::optional<FoundImage> find(LibraryKind kind, std::uint16_t id) {
        for (const IndexedRecord& r : index_.records) {
            if (compared_id(kind, r.group_id, r.image_id) == id) {
                if (std::optional<FoundImage> found = read_found(kind, id, r.position)) {
                    return found;
                }
                restart();  // the file is not what the index says: walk it again
                break;
            }
        }
        while (std::optional<ImageRecord> record = walk_next()) {
            if (compared_id(kind, record->group_id, record->image_id) == id) {
                return read_data(kind, *record, index_.records.back().position);
            }
        }
        return std::nullopt;
    }

  private:
    bool read(std::uint64_t position, std::uint8_t* into, std::uint64_t count) {
        if (!file_) {
            file_ = MappedFile::open(path_);
            if (!file_) {
                return false;
            }
            ++stats_.libraries_walked;
        }
        const std::span<const std::uint8_t> bytes = file_->bytes();
        if (position > bytes.size() || count > bytes.size() - position) {
            return false;
        }
        std::copy_n(bytes.data() + position, count, into);
        stats_.bytes_read += count;
        return true;
    }

    bool read_header() {
        HeaderBytes bytes{};
        if (!read(0, bytes.data(), bytes.size())) {
            return false;
        }
        const FileHeader header = FileHeader::parse(bytes);
        index_.header_read = true;
        index_.records_left = header.image_count;
        index_.next_position = kHeaderSize + kGroupRecordSize * std::uint64_t(header.group_count);
        return true;
    }

    // The next record of the file, added to the index; nothing at the end of the records or
    // at a record that is not wholly inside the file.
    std::optional<ImageRecord> walk_next() {
        if (index_.walked_to_end || (!index_.header_read && !read_header()) ||
            index_.records_left <= 0) {
            index_.walked_to_end = index_.header_read;
            return std::nullopt;
        }
        ImageRecordBytes bytes{};
        if (!read(index_.next_position, bytes.data(), bytes.size())) {
            index_.walked_to_end = true;
            return std::nullopt;
        }
        ++stats_.records_read;
        const ImageRecord record = ImageRecord::parse(bytes);
        index_.records.push_back({index_.next_position, record.group_id, record.image_id});
        index_.next_position += record.entry_size();
        --index_.records_left;
        return record;
    }

    void restart() {
        const auto kinds = index_.is_kind;
        index_ = LibraryIndex{};
        index_.stamp = stamp_of(path_).value_or(FileStamp{});
        index_.is_kind = kinds;
    }

    // The entry at position, read anew, when its record still carries the id.
    std::optional<FoundImage> read_found(LibraryKind kind, std::uint16_t id,
                                         std::uint64_t position) {
        ImageRecordBytes bytes{};
        if (!read(position, bytes.data(), bytes.size())) {
            return std::nullopt;
        }
        const ImageRecord record = ImageRecord::parse(bytes);
        if (compared_id(kind, record.group_id, record.image_id) != id) {
            return std::nullopt;
        }
        return read_data(kind, record, position);
    }

    // The palette and pixel data that follow the record at position.
    std::optional<FoundImage> read_data(LibraryKind kind, const ImageRecord& record,
                                        std::uint64_t position) {
        if (!record.lengths_fit() || !file_ || record.entry_size() > file_->bytes().size() ||
            position > file_->bytes().size() - record.entry_size()) {
            return std::nullopt;
        }
        FoundImage found{kind, {}, record, {}, {}};
        std::vector<std::uint8_t> palette_bytes(record.palette_size());
        found.pixels.resize(used_pixel_data(record));
        const std::uint64_t palette_at = position + kImageRecordSize;
        if (!read(palette_at, palette_bytes.data(), palette_bytes.size()) ||
            !read(palette_at + palette_bytes.size(), found.pixels.data(), found.pixels.size())) {
            return std::nullopt;
        }
        found.palette.reserve(record.colour_count);
        for (std::size_t i = 0; i + 2 < palette_bytes.size(); i += kPaletteEntrySize) {
            found.palette.push_back(
                make_colour(palette_bytes[i], palette_bytes[i + 1], palette_bytes[i + 2]));
        }
        return found;
    }

    std::string path_;
    LibraryIndex& index_;
    SearchStats& stats_;
    std::optional<MappedFile> file_;
};

struct SoughtKind {
    LibraryKind kind;
    std::optional<std::uint16_t> id;
    std::optional<FoundImage>* into;
};

}  // namespace

ImageSearchResult find_craft_images(const std::string& game_folder,
                                    const std::vector<std::string>& resdata_lines,
                                    const SoughtImages& sought, RecordIndexCache* cache) {
    ImageSearchResult result;
    SoughtKind kinds[] = {{LibraryKind::Hull, sought.hull_image_id, &result.hull},
                          {LibraryKind::Map, sought.map_image_id, &result.map},
                          {LibraryKind::Ship, sought.ship_group_id, &result.ship}};
    const auto still_sought = [](const SoughtKind& k) { return k.id && !*k.into; };
    for (const std::string& line : resdata_lines) {
        if (std::none_of(std::begin(kinds), std::end(kinds), still_sought)) {
            break;
        }
        const std::string windows_path = game_folder + line;
        const std::string path = platform::native_path(windows_path);
        const std::optional<FileStamp> stamp = stamp_of(path);
        if (!stamp) {
            continue;  // no file: of no kind
        }
        LibraryIndex one_search_only;
        LibraryIndex& index = cache ? cache->index_for(path, *stamp) : one_search_only;
        index.stamp = *stamp;
        LibraryWalk library(path, index, result.stats);
        for (SoughtKind& k : kinds) {
            if (still_sought(k) && library.is_kind(k.kind)) {
                *k.into = library.find(k.kind, *k.id);
                if (*k.into) {
                    (*k.into)->label = upper_case(platform::file_name_part(windows_path));
                }
            }
        }
    }
    if (cache) {
        cache->forget_unused();
    }
    return result;
}

DecodedScreen decode_found_image(const FoundImage& found) {
    // A picture stored in another format than its kind's own is shown as it is stored, over
    // black, without the kind's tint; one of an unknown format shows nothing.
    const PixelFormat format = pixel_format(found.record, found.pixels.size());
    if (format != own_format(found.kind)) {
        if (format == PixelFormat::Unknown) {
            return {};
        }
        const DecodedRgba decoded =
            decode_entry_rgba(ImageEntry{found.record, found.palette, found.pixels});
        return {screen_over(decoded.image), decoded.complete};
    }
    const int width = int(found.record.block_width);
    const int height = int(found.record.block_height);
    switch (found.kind) {
        case LibraryKind::Hull:
            return decode_two_byte_display(width, height, ColourFunction::GreenTint, found.pixels,
                                           found.palette);
        case LibraryKind::Map:
            return decode_two_byte_display(width, height, ColourFunction::YellowTint, found.pixels,
                                           found.palette);
        case LibraryKind::Ship:
        case LibraryKind::Mission:
            return decode_row_run_display(width, height, found.pixels, found.palette);
    }
    return {};
}

}  // namespace morvex
