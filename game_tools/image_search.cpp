/*
 * Searches the game's mapped library files for a craft's hull, map and ship images and decodes a
 * found image for display. find_craft_images takes the resdata lines in order and walks each
 * library once for every kind that fits it and is still without an image. The walk steps from
 * record to record by entry size and copies out palette and pixels only for the matching record,
 * so a result does not depend on the mapping. One SearchStats inside the result is shared by
 * reference down to the reader. decode_found_image is a later step that needs only the FoundImage.
 */
#include "game_tools/image_search.h"

#include <algorithm>
#include <cctype>

#include "game_tools/mapped_file.h"
#include "library/container.h"
#include "library/row_run_codec.h"
#include "library/two_byte_codec.h"
#include "platform/windows_path.h"

namespace morvex {
namespace {

// Copies whole pieces of one mapped library at given positions, never past its end, and
// counts them: the bytes the search reads.
class CountingReader {
  public:
    CountingReader(const std::string& path, SearchStats& stats)
        : file_(MappedFile::open(path)), stats_(stats) {}

    bool is_open() const { return file_.has_value(); }
    // A library that did not open has size 0, so a read of one or more bytes fails the range test
    // before file_ is dereferenced.
    std::uint64_t size() const { return file_ ? file_->bytes().size() : 0; }

    bool read(std::uint64_t position, std::uint8_t* into, std::uint64_t count) {
        // Subtracting, once position is known to be within the file, cannot wrap as position +
        // count could. With size 100 and position 90, a count of 10 passes and 11 fails.
        if (position > size() || count > size() - position) {
            return false;
        }
        std::copy_n(file_->bytes().data() + position, count, into);
        stats_.bytes_read += count;
        return true;
    }

  private:
    std::optional<MappedFile> file_;
    SearchStats& stats_;
};

// Ship libraries are matched by group, so the walk yields the first image of the group sought.
std::uint16_t compared_id(LibraryKind kind, const ImageRecord& record) {
    return kind == LibraryKind::Ship ? record.group_id : record.image_id;
}

// The palette and pixel data after the record at `position`; false when they do not fit.
bool read_image_data(CountingReader& reader, std::uint64_t position, FoundImage& found) {
    const ImageRecord& r = found.record;
    // The caller has just read the record at position, so the subtraction cannot wrap. An entry
    // larger than the rest of the file is turned down before any buffer is sized from its lengths.
    if (!r.lengths_fit() || r.entry_size() > reader.size() - position) {
        return false;
    }
    std::vector<std::uint8_t> palette_bytes(r.palette_size());
    found.pixels.resize(r.pixel_data_length());
    const std::uint64_t palette_at = position + kImageRecordSize;
    if (!reader.read(palette_at, palette_bytes.data(), palette_bytes.size()) ||
        !reader.read(palette_at + palette_bytes.size(), found.pixels.data(), found.pixels.size())) {
        return false;
    }
    found.palette.reserve(r.colour_count);
    // The bound on i + 2 keeps all three component reads inside the buffer; an empty palette gives
    // no pass.
    for (std::size_t i = 0; i + 2 < palette_bytes.size(); i += kPaletteEntrySize) {
        found.palette.push_back(
            make_colour(palette_bytes[i], palette_bytes[i + 1], palette_bytes[i + 2]));
    }
    return true;
}

// Walks one library for the first image record whose compared id is `id`. A faulty entry
// (running past the end of the file) ends the walk.
std::optional<FoundImage> walk_library(const std::string& path, LibraryKind kind, std::uint16_t id,
                                       SearchStats& stats) {
    CountingReader reader(path, stats);
    HeaderBytes header_bytes{};
    if (!reader.is_open() || !reader.read(0, header_bytes.data(), header_bytes.size())) {
        return std::nullopt;
    }
    // Counted only once the header is read, so a file that will not open or is shorter than a
    // header does not count.
    ++stats.libraries_walked;
    const FileHeader header = FileHeader::parse(header_bytes);
    // The group records are skipped unread. The count is widened to 64 bits before the
    // multiplication, so a large one cannot wrap.
    std::uint64_t position = kHeaderSize + kGroupRecordSize * std::uint64_t(header.group_count);
    for (int i = 0; i < header.image_count; ++i) {
        ImageRecordBytes record_bytes{};
        if (!reader.read(position, record_bytes.data(), record_bytes.size())) {
            return std::nullopt;
        }
        ++stats.records_read;
        FoundImage found{kind, {}, ImageRecord::parse(record_bytes), {}, {}};
        if (compared_id(kind, found.record) == id) {
            // A match whose data does not fit ends this library without trying later records of
            // the same id. The kind stays sought, so a later resdata line can still supply it.
            if (!read_image_data(reader, position, found)) {
                return std::nullopt;
            }
            return found;
        }
        position += found.record.entry_size();
    }
    return std::nullopt;
}

std::string upper_case(std::string text) {
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The into pointer refers to a field of the caller's result, which must stay in place while this
// is used.
struct SoughtKind {
    LibraryKind kind;
    std::optional<std::uint16_t> id;
    std::optional<FoundImage>* into;
};

}  // namespace

ImageSearchResult find_craft_images(const std::string& game_folder,
                                    const std::vector<std::string>& resdata_lines,
                                    const SoughtImages& sought) {
    ImageSearchResult result;
    SoughtKind kinds[] = {{LibraryKind::Hull, sought.hull_image_id, &result.hull},
                          {LibraryKind::Map, sought.map_image_id, &result.map},
                          {LibraryKind::Ship, sought.ship_group_id, &result.ship}};
    const auto still_sought = [](const SoughtKind& k) { return k.id && !*k.into; };
    for (const std::string& line : resdata_lines) {
        // Stops opening files once every wanted image is found; with no ids given, no file is
        // opened at all.
        if (std::none_of(std::begin(kinds), std::end(kinds), still_sought)) {
            break;
        }
        // Nothing is put between the two parts, so the separator must come from one of them. This
        // spelling is kept beside the native path because the label is taken from it.
        const std::string windows_path = game_folder + line;
        const std::string path = platform::native_path(windows_path);
        for (SoughtKind& k : kinds) {
            if (!still_sought(k) || !identify_kind(k.kind, path)) {
                continue;
            }
            *k.into = walk_library(path, k.kind, *k.id, result.stats);
            if (*k.into) {
                (*k.into)->label = upper_case(platform::file_name_part(windows_path));
            }
        }
    }
    return result;
}

DecodedScreen decode_found_image(const FoundImage& found) {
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
    // Reached only when kind holds a value outside the cases above.
    return {};
}

}  // namespace morvex
