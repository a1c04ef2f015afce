// Refresh of a HULL window on a library of 1000 images, against its floor: reading and
// decoding the same images alone. The window runs on the offscreen platform and repaints after
// each Refresh. The summary at the end gives the ratio and its target (3x).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench/speed_summary.h"
#include "library/container.h"
#include "library/dat_records.h"
#include "library/two_byte_codec.h"
#include "library_windows/hull_map_window.h"

namespace {

constexpr int kImages = 1000;
constexpr int kSide = 32;

// A library of kImages HULL images, each with its own palette and pattern.
class HullLibrary {
  public:
    HullLibrary() {
        QDir(dir_.path()).mkpath(QStringLiteral("program/OutPut"));
        path_ = (dir_.path() + QStringLiteral("/HULL_BENCH.DAT")).toStdString();
        if (!morvex::create_empty_library(morvex::LibraryKind::Hull, path_)) {
            return;
        }
        for (int i = 0; i < kImages; ++i) {
            morvex::NewImage image;
            image.width = image.height = kSide;
            image.group_id = morvex::kHullGroupId;
            image.image_id = std::uint16_t(4700 + i);
            for (int c = 0; c < 32; ++c) {
                image.palette.push_back(morvex::make_colour(std::uint8_t(c * 8), std::uint8_t(i),
                                                            std::uint8_t(255 - c * 8)));
            }
            for (int p = 0; p < kSide * kSide; ++p) {
                const std::uint8_t index = std::uint8_t((p * 7 + i) % 32);
                image.pixels.push_back(index);
                image.pixels.push_back(index == 0 ? 0 : 255);
            }
            (void)morvex::append_image(path_, image);
        }
    }
    const std::string& path() const { return path_; }
    QString programFolder() const { return dir_.path() + QStringLiteral("/program/"); }

  private:
    QTemporaryDir dir_;
    std::string path_;
};

const HullLibrary& library() {
    static const HullLibrary instance;
    return instance;
}

void BM_HullWindowRefresh(benchmark::State& state) {
    auto window =
        std::make_unique<HullMapWindow>(morvex::LibraryKind::Hull, library().programFolder());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setLibraryPath(QString::fromStdString(library().path()));
    window->show();
    for (auto _ : state) {
        window->Button1Click();
        QCoreApplication::processEvents();
    }
    if (window->pictureCount() != kImages) {
        state.SkipWithError("the library was not listed in full");
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_HullWindowRefresh)->Unit(benchmark::kMillisecond);

void BM_HullReadAndDecodeOnly(benchmark::State& state) {
    for (auto _ : state) {
        int decoded = 0;
        const auto header =
            morvex::visit_entries(library().path(), [&](int, const morvex::ImageEntry& entry) {
                morvex::DecodedScreen icon = morvex::decode_two_byte_list(
                    int(entry.record.block_width), int(entry.record.block_height),
                    morvex::kHullListMask, entry.pixels, entry.palette);
                benchmark::DoNotOptimize(icon.image.pixels.data());
                ++decoded;
                return true;
            });
        benchmark::DoNotOptimize(header.ok());
        if (decoded != kImages) {
            state.SkipWithError("the library was not read in full");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_HullReadAndDecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    morvex::bench::SpeedSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    const int missed = summary.print({{"BM_HullWindowRefresh", "BM_HullReadAndDecodeOnly", 3}});
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    return 0;
}
