// SPDX-License-Identifier: GPL-3.0-or-later
// The craft preview's image search over a resdata.txt of 100 libraries of 250 images each,
// with the sought HULL, MAP and SHIP images in the last entries of the last three lines, so
// that every library is walked to its end. The counters report what the search read: walking,
// the headers and 62-byte records of every library; with a warm cache, only the records and
// data of the three finds. Both add the palettes and pixels of the finds.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game_data/image_search.h"
#include "library/container/dat_records.h"

namespace {

namespace fs = std::filesystem;
using namespace morvex;

constexpr int kLibraries = 100;
constexpr int kImagesEach = 250;
constexpr std::uint16_t kSoughtHull = 4999;
constexpr std::uint16_t kSoughtMap = 17999;
constexpr std::uint16_t kSoughtShip = 20999;

struct KindShape {
    LibraryKind kind;
    std::uint16_t format;
    std::uint16_t size;
    std::uint32_t pixel_bytes;
};

constexpr KindShape kShapes[] = {
    {LibraryKind::Hull, kFormatTwoByte, 32, 2048},
    {LibraryKind::Map, kFormatTwoByte, 16, 512},
    {LibraryKind::Ship, kFormatRowRun, 180, 6000},  // a row-run picture of typical length
};

void append(std::vector<std::uint8_t>& out, const auto& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A library of the shape's kind: image (or, for SHIP, group) ids from first_id on.
std::vector<std::uint8_t> library_bytes(const KindShape& shape, std::uint16_t first_id) {
    const bool ship = shape.kind == LibraryKind::Ship;
    const std::uint32_t colours = 16;
    std::vector<ImageRecord> records;
    for (int i = 0; i < kImagesEach; ++i) {
        const auto id = std::uint16_t(first_id + i);
        const std::uint16_t group = ship                              ? id
                                    : shape.kind == LibraryKind::Hull ? kHullGroupId
                                                                      : kMapGroupId;
        records.push_back(*make_image_record(shape.format, shape.size, shape.size, group,
                                             ship ? std::uint16_t(1) : id, colours,
                                             shape.pixel_bytes));
    }
    const std::uint32_t entry = std::uint32_t(records.front().entry_size());
    FileHeader header;
    header.kind_code = std::uint32_t(kind_code(shape.kind));
    header.group_count = ship ? kImagesEach : 1;
    header.image_count = kImagesEach;
    header.image_data_length = entry * kImagesEach;
    header.colour_count = colours * kImagesEach;
    header.group_block_length = header.group_count * kGroupRecordSize;
    std::vector<std::uint8_t> out;
    append(out, header.serialize());
    for (int g = 0; g < header.group_count; ++g) {
        GroupRecord group;
        group.group_id = ship ? records[std::size_t(g)].group_id : records.front().group_id;
        group.image_count = ship ? 1 : kImagesEach;
        group.data_length = ship ? entry : entry * kImagesEach;
        group.colour_count = ship ? colours : colours * kImagesEach;
        group.data_offset = ship ? entry * std::uint32_t(g) : 0;
        append(out, group.serialize());
    }
    const std::vector<std::uint8_t> data(3 * colours + shape.pixel_bytes, 0x41);
    for (const ImageRecord& record : records) {
        append(out, record.serialize());
        append(out, data);
    }
    return out;
}

struct Fixture {
    std::string folder;  // ends in the separator
    std::vector<std::string> lines;

    Fixture() {
        const fs::path root =
            fs::temp_directory_path() / ("morvex-image-search-bench-" + std::to_string(getpid()));
        fs::create_directories(root / "Resdata");
        folder = root.string() + "/";
        for (int n = 0; n < kLibraries; ++n) {
            // The last three lines hold the sought ids in their last entries; the others
            // hold other numbers of the same kinds.
            const int last_three = n - (kLibraries - 3);
            const KindShape& shape = kShapes[std::size_t(last_three >= 0 ? last_three : n % 3)];
            const std::uint16_t sought = shape.kind == LibraryKind::Hull  ? kSoughtHull
                                         : shape.kind == LibraryKind::Map ? kSoughtMap
                                                                          : kSoughtShip;
            const auto first =
                std::uint16_t(sought - kImagesEach + 1 - (last_three >= 0 ? 0 : 300));
            const std::string name = "LIB" + std::to_string(n) + ".DAT";
            const std::vector<std::uint8_t> bytes = library_bytes(shape, first);
            std::ofstream(root / "Resdata" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            lines.push_back("Resdata\\" + name);
        }
        // The cache trusts only libraries that have not changed for a few seconds.
        std::this_thread::sleep_for(kSettleTime + std::chrono::milliseconds(500));
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(fs::path(folder), ignored);
    }
};

const Fixture& fixture() {
    static const Fixture made;
    return made;
}

void report(benchmark::State& state, const ImageSearchResult& result) {
    if (!result.hull || !result.map || !result.ship) {
        state.SkipWithError("the sought images were not found");
        return;
    }
    state.counters["libraries_walked"] = double(result.stats.libraries_walked);
    state.counters["records_read"] = double(result.stats.records_read);
    state.counters["bytes_read"] = double(result.stats.bytes_read);
}

const SoughtImages kSought{kSoughtHull, kSoughtMap, kSoughtShip};

// Every library walked from its file: the first search, or a search without a cache.
void BM_ImageSearchWalkingEveryLibrary(benchmark::State& state) {
    const Fixture& f = fixture();
    ImageSearchResult result;
    for (auto _ : state) {
        result = find_craft_images(f.folder, f.lines, kSought);
        benchmark::DoNotOptimize(result);
    }
    report(state, result);
}

// The preview's refresh: the cache holds the records of the unchanged libraries.
void BM_ImageSearchWithWarmCache(benchmark::State& state) {
    const Fixture& f = fixture();
    RecordIndexCache cache;
    ImageSearchResult result = find_craft_images(f.folder, f.lines, kSought, &cache);
    for (auto _ : state) {
        result = find_craft_images(f.folder, f.lines, kSought, &cache);
        benchmark::DoNotOptimize(result);
    }
    report(state, result);
}

BENCHMARK(BM_ImageSearchWalkingEveryLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageSearchWithWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
