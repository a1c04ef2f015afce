// SPDX-License-Identifier: GPL-3.0-or-later
// Reading whole libraries: read entries and walk entries on a 1000-image HULL library and a
// 254-picture SHIP library, and the SHIP window's whole list pass (read the file, decode each
// picture, make its 90 x 90 icon) against the floor for its pixels: expanding as many 8-bit
// indices to 32-bit colours through a palette.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/palette_floor.h"
#include "bench/speed_summary.h"
#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/pixels/thumbnail.h"
#include "tests/library/codec_pictures.h"

namespace {

using namespace morvex;
namespace fs = std::filesystem;

// Times reading whole HULL and SHIP libraries from disk, with and without decoding their pictures
// to icons. main makes one library of each kind in a temporary folder and registers closures that
// hold references to the two paths. Each library benchmark first calls check_library, so a library
// that could not be made shows up as an error on that benchmark while the rest still run. The
// palette floors go over as many pixels as the library holds, and SpeedSummary sets the timings
// against them after the run.
constexpr int kHullImages = 1000;
constexpr int kShipPictures = 254;
constexpr int kShipSide = 180;
constexpr int kIconSide = 90;

// Owns a temporary folder named by process id: made on construction, removed with its contents on
// destruction. It must outlive the benchmarks, which open the files in it again in every round.
class BenchFolder {
  public:
    BenchFolder()
        : dir_(fs::temp_directory_path() / ("library_read_bench_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~BenchFolder() { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
};

// A HULL library as the HULL window's Add makes it: one append a picture.
std::string make_hull_library(const BenchFolder& folder) {
    const std::string path = folder.path("HULL_BENCH.DAT");
    // An empty path stands for failure here and below; check_library turns it into a benchmark
    // error.
    if (!create_empty_library(LibraryKind::Hull, path)) {
        return {};
    }
    for (int k = 0; k < kHullImages; ++k) {
        const Bitmap8 picture = testing::craft_picture(32, 32, 64, std::uint32_t(k + 1));
        const EncodedImage e = encode_two_byte(picture, 32, 32).value();
        NewImage image;
        image.image_format = kFormatTwoByte;
        image.width = image.height = 32;
        image.group_id = kHullGroupId;
        // The ids run from 4700 to 5699, one for each picture, all in the one HULL group.
        image.image_id = std::uint16_t(4700 + k);
        image.palette = e.palette;
        image.pixels = e.pixels;
        if (!append_image(path, image)) {
            return {};
        }
    }
    return path;
}

void append(std::vector<std::uint8_t>& out, const auto& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A SHIP library of one group a picture, written in one go (adding 254 ship groups one at a
// time rewrites the file each time).
std::string make_ship_library(const BenchFolder& folder) {
    // Kept apart until the end, because the header and all group records precede the entries in
    // the file and need their sizes.
    std::vector<std::vector<std::uint8_t>> entries;
    std::vector<GroupRecord> groups;
    FileHeader header;
    header.kind_code = kind_code(LibraryKind::Ship);
    // Where the next entry starts, counted from the first entry. It grows by each entry's length
    // and so ends as the length of the whole data block.
    std::uint32_t offset = 0;
    for (int k = 0; k < kShipPictures; ++k) {
        const Bitmap8 picture =
            testing::craft_picture(kShipSide, kShipSide, 200, std::uint32_t(k + 1));
        const EncodedImage e = encode_row_run(picture, kShipSide, kShipSide).value();
        const std::uint16_t group_id = std::uint16_t(kFirstShipGroupId + k);
        const ImageRecord record = make_image_record(kFormatRowRun, kShipSide, kShipSide, group_id,
                                                     1, e.palette.size(), e.pixels.size())
                                       .value();
        std::vector<std::uint8_t> entry;
        append(entry, record.serialize());
        for (const Colour c : e.palette) {
            entry.insert(entry.end(), {red(c), green(c), blue(c)});
        }
        append(entry, e.pixels);
        GroupRecord group;
        group.group_id = group_id;
        group.image_count = 1;
        // Covers record, palette and pixels, so it can be set only after all three have been
        // appended.
        group.data_length = std::uint32_t(entry.size());
        group.colour_count = std::uint32_t(e.palette.size());
        // Stored before offset moves on, so the group points at the start of its own entry.
        group.data_offset = offset;
        offset += group.data_length;
        groups.push_back(group);
        header.colour_count += group.colour_count;
        entries.push_back(std::move(entry));
    }
    header.group_count = kShipPictures;
    header.image_count = kShipPictures;
    header.image_data_length = offset;
    header.group_block_length = std::uint32_t(kGroupRecordSize * kShipPictures);
    std::vector<std::uint8_t> file;
    append(file, header.serialize());
    // The groups go out in the order in which their offsets were counted, and the entries must
    // follow in that same order.
    for (const GroupRecord& g : groups) {
        append(file, g.serialize());
    }
    for (const auto& entry : entries) {
        append(file, entry);
    }
    const std::string path = folder.path("SHIP_BENCH.DAT");
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete when the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

// Stops the benchmark when the library does not read back whole.
bool check_library(benchmark::State& state, const std::string& path, std::size_t images) {
    const auto contents = read_entries(path);
    // The count must match exactly, so a library that was cut short is not timed as if it were a
    // fast one.
    if (path.empty() || !contents || contents->entries.size() != images) {
        state.SkipWithError("the benchmark library could not be made");
        return false;
    }
    return true;
}

// The check reads the file once before the timing, so the timed rounds usually find it in the
// system's file cache and measure the reading code more than the disk.
void read_entries_bench(benchmark::State& state, const std::string& path, std::size_t images) {
    if (!check_library(state, path, images)) {
        return;
    }
    for (auto _ : state) {
        auto contents = read_entries(path);
        benchmark::DoNotOptimize(contents->entries.data());
    }
}

void walk_entries_bench(benchmark::State& state, const std::string& path, std::size_t images) {
    if (!check_library(state, path, images)) {
        return;
    }
    for (auto _ : state) {
        // Opened anew in each round, since a walker that has reached the end yields nothing more;
        // opening is therefore part of the time.
        auto walker = EntryWalker::open(path);
        int seen = 0;
        while (auto entry = walker->next()) {
            // Adding up the ids makes the loop depend on each record. For the HULL library the sum
            // is 1000 x 5199.5 = 5,199,500, well within an int.
            seen += entry->record.image_id;
        }
        benchmark::DoNotOptimize(seen);
    }
}

// The SHIP window's Refresh without the window: every picture read, decoded with entry 0
// black and cut down to its icon.
void ship_pass_bench(benchmark::State& state, const std::string& path) {
    if (!check_library(state, path, kShipPictures)) {
        return;
    }
    for (auto _ : state) {
        // Read again in each round because the time of the file read belongs to the pass. It also
        // gives fresh palettes, which the loop below changes.
        auto contents = read_entries(path);
        for (ImageEntry& entry : contents->entries) {
            // An entry without colours has no element 0 to overwrite.
            if (!entry.palette.empty()) {
                entry.palette[0] = kBlack;
            }
            const DecodedScreen picture =
                decode_row_run_display(int(entry.record.block_width),
                                       int(entry.record.block_height), entry.pixels, entry.palette);
            // Halves both sides, from 180 to 90; the full picture is decoded first and dropped
            // after its icon is made.
            ScreenImage icon = thumbnail(picture.image, kIconSide, kIconSide);
            benchmark::DoNotOptimize(icon.pixels.data());
        }
    }
}

// The HULL window's Refresh without the window: every image read and decoded to its icon.
void hull_pass_bench(benchmark::State& state, const std::string& path) {
    if (!check_library(state, path, kHullImages)) {
        return;
    }
    for (auto _ : state) {
        auto contents = read_entries(path);
        for (const ImageEntry& entry : contents->entries) {
            // This decoder gives the icon directly at the image's own size, so there is no
            // shrinking step as in the SHIP pass.
            DecodedScreen icon =
                decode_two_byte_list(int(entry.record.block_width), int(entry.record.block_height),
                                     kHullListMask, entry.pixels, entry.palette);
            benchmark::DoNotOptimize(icon.image.pixels.data());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Declared before the paths and closures, and destroyed when main returns, after the last
    // benchmark has read the files.
    const BenchFolder folder;
    const std::string hull = make_hull_library(folder);
    const std::string ship = make_ship_library(folder);
    // Capturing by reference works because the benchmarks run inside main, while hull and ship
    // still exist.
    benchmark::RegisterBenchmark("ReadEntries/Hull1000", [&](benchmark::State& s) {
        read_entries_bench(s, hull, kHullImages);
    });
    benchmark::RegisterBenchmark("WalkEntries/Hull1000", [&](benchmark::State& s) {
        walk_entries_bench(s, hull, kHullImages);
    });
    benchmark::RegisterBenchmark("HullListPass/Hull1000",
                                 [&](benchmark::State& s) { hull_pass_bench(s, hull); });
    // 1000 pictures of 32 x 32 are 1,024,000 indices a round, as many as the HULL library has
    // pixels.
    benchmark::RegisterBenchmark("Floor/1000x32x32", [](benchmark::State& s) {
        bench::palette_floor(s, 32, 32, kHullImages);
    });
    benchmark::RegisterBenchmark("ReadEntries/Ship254", [&](benchmark::State& s) {
        read_entries_bench(s, ship, kShipPictures);
    });
    benchmark::RegisterBenchmark("WalkEntries/Ship254", [&](benchmark::State& s) {
        walk_entries_bench(s, ship, kShipPictures);
    });
    benchmark::RegisterBenchmark("ShipPass/Ship254",
                                 [&](benchmark::State& s) { ship_pass_bench(s, ship); });
    // 254 pictures of 180 x 180 are 8,229,600 indices a round, the pixels of the SHIP library
    // before shrinking.
    benchmark::RegisterBenchmark("Floor/254x180x180", [](benchmark::State& s) {
        bench::palette_floor(s, kShipSide, kShipSide, kShipPictures);
    });
    bench::SpeedSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // Several benchmarks share one floor, so their ratios can be compared directly: the gap
    // between ReadEntries and the pass over the same library is what decoding and icons add. The
    // SHIP pass has the target 3, three times the floor for its pixels.
    const int missed = summary.print({
        {"ReadEntries/Hull1000", "Floor/1000x32x32", 0},
        {"WalkEntries/Hull1000", "Floor/1000x32x32", 0},
        {"HullListPass/Hull1000", "Floor/1000x32x32", 0},
        {"ReadEntries/Ship254", "Floor/254x180x180", 0},
        {"WalkEntries/Ship254", "Floor/254x180x180", 0},
        {"ShipPass/Ship254", "Floor/254x180x180", 3},
    });
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    return 0;
}
