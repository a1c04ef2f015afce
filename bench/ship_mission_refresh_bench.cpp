// SPDX-License-Identifier: GPL-3.0-or-later
// Refresh of a SHIP window on a library of 254 pictures, and of a BATTLE/MISSION window on a
// library of 100 battle, 100 mission and 100 small mission pictures, each against decoding
// and thumbnailing the same pictures alone (read entries, row-run display decoder, the list
// icon's thumbnail). The windows run on the offscreen platform and repaint after each Refresh.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/speed_summary.h"
#include "library/codecs/row_run_codec.h"
#include "library/container/container.h"
#include "library/container/dat_records.h"
#include "library/kinds/mission_picture_kinds.h"
#include "library/pixels/thumbnail.h"
#include "library_windows/mission_window.h"
#include "library_windows/ship_window.h"
#include "tests/library/codec_pictures.h"

namespace {

// Compares a window's refresh with bare decoding and thumbnailing of the same library file. Both
// files are written on the first call of libraries(), which each benchmark makes before its timed
// loop, so crafting the pictures is not measured. The benchmark functions hand a path and an
// expected picture count to refreshBench or decodeBench, which mark a run as failed when the count
// differs. main runs them under a SpeedSummary, which pairs each window benchmark with its
// decoding one by name and prints the ratio.
constexpr int kShipPictures = 254;
constexpr int kShipSide = 180;
constexpr int kShipIconSide = 90;
constexpr int kPicturesOfEachMissionKind = 100;
// Needs picture_kinds() to give three kinds: 3 * 100 = 300 is the count both mission benchmarks
// expect.
constexpr int kMissionPictures = 3 * kPicturesOfEachMissionKind;

// `bytes` must not be `out` itself, as a vector may not insert a range of its own elements.
void append(std::vector<std::uint8_t>& out, const auto& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

morvex::EncodedImage craftEncoded(int width, int height, int variant) {
    const morvex::Bitmap8 picture =
        morvex::testing::craft_picture(width, height, 200, std::uint32_t(variant));
    return morvex::encode_row_run(picture, width, height).value();
}

// The libraries, in a folder that goes away at the end of the run.
class Libraries {
  public:
    Libraries() {
        ship_ = (dir_.path() + QStringLiteral("/SHIP_BENCH.DAT")).toStdString();
        mission_ = (dir_.path() + QStringLiteral("/MISSION_BENCH.DAT")).toStdString();
        writeShipLibrary();
        writeMissionLibrary();
    }
    const std::string& ship() const { return ship_; }
    const std::string& mission() const { return mission_; }
    QString programFolder() const { return dir_.path() + QStringLiteral("/"); }

  private:
    // One group a picture, written in one go: adding 254 ship groups one at a time would
    // rewrite the file each time.
    void writeShipLibrary() {
        // Group records and entries grow in two buffers, since the header comes first in the file
        // but holds totals known only after the last picture.
        morvex::FileHeader header;
        header.kind_code = morvex::kind_code(morvex::LibraryKind::Ship);
        std::vector<std::uint8_t> groups;
        std::vector<std::uint8_t> entries;
        for (int k = 0; k < kShipPictures; ++k) {
            const morvex::EncodedImage e = craftEncoded(kShipSide, kShipSide, k + 1);
            const auto groupId = std::uint16_t(morvex::kFirstShipGroupId + k);
            const morvex::ImageRecord record =
                morvex::make_image_record(morvex::kFormatRowRun, kShipSide, kShipSide, groupId, 1,
                                          e.palette.size(), e.pixels.size())
                    .value();
            morvex::GroupRecord group;
            group.group_id = groupId;
            group.image_count = 1;
            group.data_length = std::uint32_t(record.entry_size());
            group.colour_count = std::uint32_t(e.palette.size());
            // Taken before this picture's entry is appended, so it is the entry's start counted
            // from the first entry: 0 for the first picture, the first entry's length for the
            // second.
            group.data_offset = std::uint32_t(entries.size());
            append(groups, group.serialize());
            append(entries, record.serialize());
            for (const morvex::Colour c : e.palette) {
                entries.insert(entries.end(), {morvex::red(c), morvex::green(c), morvex::blue(c)});
            }
            append(entries, e.pixels);
            header.colour_count += group.colour_count;
        }
        header.group_count = kShipPictures;
        header.image_count = kShipPictures;
        header.image_data_length = std::uint32_t(entries.size());
        header.group_block_length = std::uint32_t(groups.size());
        std::vector<std::uint8_t> bytes;
        append(bytes, header.serialize());
        append(bytes, groups);
        append(bytes, entries);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(ship_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Battle, mission and small mission pictures in turn, appended as the window's Add does.
    void writeMissionLibrary() {
        // After a failure here or in append_image the library stays short, and the benchmarks
        // report that through their picture counts.
        if (!morvex::create_empty_library(morvex::LibraryKind::Mission, mission_)) {
            return;
        }
        for (int n = 0; n < kPicturesOfEachMissionKind; ++n) {
            for (const mission_pictures::PictureKindInfo& kind :
                 mission_pictures::picture_kinds()) {
                const morvex::EncodedImage e = craftEncoded(kind.width, kind.height, n + 1);
                morvex::NewImage image;
                image.image_format = morvex::kFormatRowRun;
                image.width = std::uint16_t(kind.width);
                image.height = std::uint16_t(kind.height);
                image.group_id = morvex::kMissionGroupId;
                // All kinds share one group and n runs from 0 to 99, so the bases must lie at
                // least 100 apart for the ids to stay distinct.
                image.image_id = std::uint16_t(kind.id_base + n);
                image.palette = e.palette;
                image.pixels = e.pixels;
                if (!morvex::append_image(mission_, image)) {
                    return;
                }
            }
        }
    }

    QTemporaryDir dir_;
    std::string ship_;
    std::string mission_;
};

const Libraries& libraries() {
    // Built once and kept until the program exits, so repeated calls of a benchmark function reuse
    // the same files.
    static const Libraries instance;
    return instance;
}

template <typename Window>
void refreshBench(benchmark::State& state, const std::string& path, int pictures) {
    auto window = std::make_unique<Window>(libraries().programFolder());
    // The unique_ptr owns the window; if it also deleted itself on close, it would be freed twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setLibraryPath(QString::fromStdString(path));
    window->show();
    for (auto _ : state) {
        window->refresh();
        // Repainting is driven by the event queue, so without this call the loop would leave the
        // paint work out of the figure.
        QCoreApplication::processEvents();
    }
    // The error makes SpeedSummary drop the run, so a window that listed too few pictures gives no
    // ratio.
    if (window->pictureCount() != pictures) {
        state.SkipWithError("the library was not listed in full");
    }
    // Counts pictures, not refreshes: 10 iterations over 254 pictures give 2540 items.
    state.SetItemsProcessed(state.iterations() * pictures);
}

// Reading, decoding and thumbnailing alone; `icon` makes the list icon of a decoded picture.
template <typename Icon>
void decodeBench(benchmark::State& state, const std::string& path, int pictures, const Icon& icon) {
    for (auto _ : state) {
        int decoded = 0;
        const auto header = morvex::visit_entries(path, [&](int, const morvex::ImageEntry& entry) {
            const morvex::DecodedScreen picture = morvex::decode_row_run_display(
                int(entry.record.block_width), int(entry.record.block_height), entry.pixels,
                entry.palette);
            const morvex::ScreenImage small = icon(picture.image);
            // Without this the compiler could drop work on the thumbnail, whose pixels nothing
            // else reads.
            benchmark::DoNotOptimize(small.pixels.data());
            ++decoded;
            return true;
        });
        benchmark::DoNotOptimize(header.ok());
        // SkipWithError does not leave the loop by itself, hence the break.
        if (decoded != pictures) {
            state.SkipWithError("the library was not read in full");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * pictures);
}

void BM_ShipWindowRefresh(benchmark::State& state) {
    refreshBench<ShipWindow>(state, libraries().ship(), kShipPictures);
}
BENCHMARK(BM_ShipWindowRefresh)->Unit(benchmark::kMillisecond);

void BM_ShipDecodeAndThumbnailOnly(benchmark::State& state) {
    decodeBench(state, libraries().ship(), kShipPictures, [](const morvex::ScreenImage& p) {
        return morvex::thumbnail(p, kShipIconSide, kShipIconSide);
    });
}
BENCHMARK(BM_ShipDecodeAndThumbnailOnly)->Unit(benchmark::kMillisecond);

void BM_MissionWindowRefresh(benchmark::State& state) {
    refreshBench<MissionWindow>(state, libraries().mission(), kMissionPictures);
}
BENCHMARK(BM_MissionWindowRefresh)->Unit(benchmark::kMillisecond);

void BM_MissionDecodeAndThumbnailOnly(benchmark::State& state) {
    decodeBench(state, libraries().mission(), kMissionPictures, [](const morvex::ScreenImage& p) {
        return mission_pictures::list_icon_picture(p);
    });
}
BENCHMARK(BM_MissionDecodeAndThumbnailOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so the variable has to be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Initialize takes the flags it knows out of argv; anything left over ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    morvex::bench::SpeedSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // The names must equal those of the registered functions, or print finds no repetitions and
    // leaves the line out. With a target of 2, repetitions at 1.8 and 2.1 count as a miss, because
    // the highest ratio decides.
    const int missed =
        summary.print({{"BM_ShipWindowRefresh", "BM_ShipDecodeAndThumbnailOnly", 2},
                       {"BM_MissionWindowRefresh", "BM_MissionDecodeAndThumbnailOnly", 2}});
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    // A missed target is only printed; it does not change the exit code.
    return 0;
}
