// SPDX-License-Identifier: GPL-3.0-or-later
// unpack and pack of a SHIP library of 254 craft pictures of 180 x 180, each against its floor:
//
//   unpack  against writing the same PNG files alone: the pictures' indexed PNGs encoded and
//           written in one bulk write (what any unpack must do), target 1.3x;
//   pack    of the unchanged folder against reading the PNG files (each read and decoded) and
//           writing the library's bytes in one atomic write, target 2x.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/speed_summary.h"
#include "library/codecs/row_run_codec.h"
#include "library/container/dat_records.h"
#include "library/folder/folder_pack.h"
#include "library/folder/folder_unpack.h"
#include "library/folder/indexed_entry.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/kinds/library_kinds.h"
#include "library/picture_files/png_file.h"
#include "tests/library/codec_pictures.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

// Builds a SHIP library in memory, writes it to a temporary folder and times unpacking and packing
// it against loops that do just the unavoidable file work. make_ship gives both forms of the same
// pictures: the library's bytes, and the indexed images from which the unpack floor writes PNGs.
// main unpacks the library once into a folder that both pack benchmarks read, so this has to
// happen before the run. The closures refer to main's locals, which live until the results are
// printed.
constexpr int kShipPictures = 254;
constexpr int kShipSide = 180;

template <typename T>
void append(std::vector<std::uint8_t>& out, const T& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

struct Ship {
    std::vector<std::uint8_t> bytes;
    std::vector<IndexedImage> pictures;  // as unpack writes them
};

// Gathers group records and image entries in two separate buffers, because the header and the
// group block come first in the file but their lengths, offsets and totals are known only once the
// entries exist.
Ship make_ship() {
    Ship ship;
    std::vector<std::uint8_t> groups;
    std::vector<std::uint8_t> entries;
    FileHeader header;
    header.kind_code = kind_code(LibraryKind::Ship);
    for (int k = 0; k < kShipPictures; ++k) {
        // The seed k + 1 differs for each picture, so the library does not repeat one picture 254
        // times.
        const Bitmap8 picture =
            testing::craft_picture(kShipSide, kShipSide, 200, std::uint32_t(k + 1));
        const EncodedImage e = encode_row_run(picture, kShipSide, kShipSide).value();
        const std::uint16_t group_id = std::uint16_t(kFirstShipGroupId + k);
        const ImageRecord record = make_image_record(kFormatRowRun, kShipSide, kShipSide, group_id,
                                                     1, e.palette.size(), e.pixels.size())
                                       .value();
        GroupRecord group;
        group.group_id = group_id;
        group.image_count = 1;
        // Taken before the entry is appended, so it is the entry's start counted from the
        // beginning of the entries block: 0 for the first group, and for the next the length of
        // the first entry.
        group.data_offset = std::uint32_t(entries.size());
        append(entries, record.serialize());
        // Three bytes a colour, in the order red, green, blue.
        for (const Colour c : e.palette) {
            entries.insert(entries.end(), {red(c), green(c), blue(c)});
        }
        append(entries, e.pixels);
        // What the buffer has grown by since the offset was taken: record, palette and pixels
        // together.
        group.data_length = std::uint32_t(entries.size()) - group.data_offset;
        group.colour_count = record.colour_count;
        // The header holds the sum over the groups, so both counts must come from the same record.
        header.colour_count += record.colour_count;
        append(groups, group.serialize());
        // Decoded back from the encoded bytes rather than taken from the craft picture, so the
        // floor's PNGs hold the indices that the library stores.
        const IndexedPixels indexed =
            decode_indexed(kFormatRowRun, kShipSide, kShipSide, e.pixels).value();
        IndexedImage image{kShipSide, kShipSide, e.palette,
                           std::vector<std::uint8_t>(e.palette.size(), 255), indexed.index};
        // Entry 0 is the transparent one; the line above gave all entries alpha 255. This needs a
        // palette of at least one colour.
        image.alpha[0] = 0;
        ship.pictures.push_back(std::move(image));
    }
    header.group_count = kShipPictures;
    header.image_count = kShipPictures;
    header.image_data_length = std::uint32_t(entries.size());
    header.group_block_length = std::uint32_t(groups.size());
    // Header, group block, entries: the offsets in the groups count from the start of the third
    // part.
    append(ship.bytes, header.serialize());
    append(ship.bytes, groups);
    append(ship.bytes, entries);
    return ship;
}

// Owns the temporary folder. The process id in its name keeps two runs at once apart, and the
// destructor removes the folder with all its files, also when main returns early.
struct Folders {
    fs::path root = fs::temp_directory_path() / ("folder_bench_" + std::to_string(::getpid()));
    Folders() { fs::create_directories(root); }
    ~Folders() { fs::remove_all(root); }
};

void unpack_bench(benchmark::State& state, const std::string& library, const fs::path& dir) {
    for (auto _ : state) {
        // Removing the last round's files is not part of unpacking, so the clock stands still
        // meanwhile. Without the removal, later rounds would meet existing files.
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
        if (!unpack_library(library, dir)) {
            state.SkipWithError("unpack failed");
        }
    }
}

void unpack_floor(benchmark::State& state, const Ship& ship, const fs::path& dir) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        // The floor writes straight into the folder, so it must exist; making it is left out of
        // the floor's time.
        fs::create_directories(dir);
        state.ResumeTiming();
        BulkFileWriter writer;
        for (std::size_t k = 0; k < ship.pictures.size(); ++k) {
            const auto png = encode_indexed_png(ship.pictures[k]).value();
            const std::string name = "ship_" + std::to_string(kFirstShipGroupId + int(k)) + ".png";
            if (!writer.write(path_text(dir / name), png)) {
                state.SkipWithError("write failed");
            }
        }
        // Inside the timed part, so that whatever the writer leaves until the end counts as
        // writing.
        writer.finish();
    }
}

void pack_bench(benchmark::State& state, const fs::path& dir, const std::string& out) {
    for (auto _ : state) {
        if (!pack_folder(dir, out)) {
            state.SkipWithError("pack failed");
        }
    }
}

void pack_floor(benchmark::State& state, const Ship& ship, const fs::path& dir,
                const std::string& out) {
    for (auto _ : state) {
        for (int k = 0; k < kShipPictures; ++k) {
            // The same naming as in unpack_floor, applied to the folder that unpack_library
            // filled; the names must match its output or the read fails.
            const fs::path png = dir / ("ship_" + std::to_string(kFirstShipGroupId + k) + ".png");
            const auto bytes = read_file_bytes(path_text(png), 1 << 24).value();
            benchmark::DoNotOptimize(parse_indexed_png(bytes).value());
        }
        // Writes the library made at the start, not one built from the parsed PNGs, so the floor
        // holds no encoding work.
        if (!replace_file_atomically(out, ship.bytes)) {
            state.SkipWithError("write failed");
        }
    }
}

}  // namespace
}  // namespace morvex

int main(int argc, char** argv) {
    using namespace morvex;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const Folders folders;
    const Ship ship = make_ship();
    const std::string library = path_text(folders.root / "SHIP.DAT");
    if (!replace_file_atomically(library, ship.bytes)) {
        return 1;
    }
    // The benchmarks delete and refill the first two folders in each round. The third is filled
    // once below and then just read, which keeps the input of both pack benchmarks the same.
    const fs::path unpacked = folders.root / "unpacked";
    const fs::path floor = folders.root / "floor";
    const fs::path kept = folders.root / "kept";
    if (!unpack_library(library, kept)) {
        return 1;
    }
    const std::string packed = path_text(folders.root / "PACKED.DAT");
    benchmark::RegisterBenchmark("Unpack/Ship254",
                                 [&](benchmark::State& s) { unpack_bench(s, library, unpacked); });
    benchmark::RegisterBenchmark("Floor/WritePng254",
                                 [&](benchmark::State& s) { unpack_floor(s, ship, floor); });
    benchmark::RegisterBenchmark("Pack/Ship254",
                                 [&](benchmark::State& s) { pack_bench(s, kept, packed); });
    benchmark::RegisterBenchmark("Floor/ReadPngWriteLibrary254",
                                 [&](benchmark::State& s) { pack_floor(s, ship, kept, packed); });
    bench::SpeedSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // The first name of each pair is measured against the second, and both must match the
    // registrations above. With 1.3, a floor of 100 ms allows unpacking 130 ms.
    const int missed = summary.print({
        {"Unpack/Ship254", "Floor/WritePng254", 1.3},
        {"Pack/Ship254", "Floor/ReadPngWriteLibrary254", 2},
    });
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    return 0;
}
