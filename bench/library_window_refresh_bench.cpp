// SPDX-License-Identifier: GPL-3.0-or-later
// Refresh of a HULL window on libraries of 1000 and 10000 images, each against its floor:
// reading and decoding the same images alone. The window runs on the offscreen platform and
// repaints after each Refresh. A third case scrolls the 10000-image list a page at a time and
// repaints, as a user paging through it sees it. The summary at the end gives each ratio and
// its target (2x), and the time of one page of scrolling.
#include <benchmark/benchmark.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "bench/speed_summary.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/container/dat_records.h"
#include "library_windows/library_window.h"

namespace {

constexpr int kSide = 32;
constexpr int kColours = 32;

void append(std::vector<std::uint8_t>& out, const auto& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A HULL library of `images` images, each with its own palette and pattern, written in one go
// (appending them one at a time walks the file each time).
class HullLibrary {
  public:
    explicit HullLibrary(int images) : images_(images) {
        QDir(dir_.path()).mkpath(QStringLiteral("program/OutPut"));
        path_ = (dir_.path() + QStringLiteral("/HULL_BENCH.DAT")).toStdString();
        morvex::FileHeader header;
        header.kind_code = morvex::kind_code(morvex::LibraryKind::Hull);
        morvex::GroupRecord group;
        group.group_id = morvex::kHullGroupId;
        std::vector<std::uint8_t> entries;
        for (int i = 0; i < images; ++i) {
            const std::uint16_t id = std::uint16_t(4700 + i % 60000);
            const morvex::ImageRecord record =
                morvex::make_image_record(morvex::kFormatTwoByte, kSide, kSide, group.group_id, id,
                                          kColours, kSide * kSide * 2)
                    .value();
            append(entries, record.serialize());
            for (int c = 0; c < kColours; ++c) {
                entries.insert(entries.end(),
                               {std::uint8_t(c * 8), std::uint8_t(i), std::uint8_t(255 - c * 8)});
            }
            for (int p = 0; p < kSide * kSide; ++p) {
                const std::uint8_t index = std::uint8_t((p * 7 + i) % kColours);
                entries.push_back(index);
                entries.push_back(index == 0 ? 0 : 255);
            }
        }
        group.image_count = std::uint16_t(images);
        group.data_length = std::uint32_t(entries.size());
        group.colour_count = std::uint32_t(images * kColours);
        header.group_count = 1;
        header.image_count = group.image_count;
        header.image_data_length = group.data_length;
        header.colour_count = group.colour_count;
        header.group_block_length = morvex::kGroupRecordSize;
        std::vector<std::uint8_t> bytes;
        append(bytes, header.serialize());
        append(bytes, group.serialize());
        append(bytes, entries);
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    int images() const { return images_; }
    const std::string& path() const { return path_; }
    QString programFolder() const { return dir_.path() + QStringLiteral("/program/"); }

  private:
    int images_;
    QTemporaryDir dir_;
    std::string path_;
};

const HullLibrary& library(int images) {
    static std::map<int, std::unique_ptr<HullLibrary>> made;
    std::unique_ptr<HullLibrary>& library = made[images];
    if (!library) {
        library = std::make_unique<HullLibrary>(images);
    }
    return *library;
}

// A HULL window on the library, shown, as the main window opens one.
std::unique_ptr<LibraryWindow> openWindow(const HullLibrary& library) {
    std::unique_ptr<LibraryWindow> window(
        createLibraryWindow(morvex::LibraryKind::Hull, library.programFolder()));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setLibraryPath(QString::fromStdString(library.path()));
    window->show();
    return window;
}

int listedRows(const LibraryWindow& window) {
    const auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    return list ? list->model()->rowCount() : -1;
}

void BM_HullWindowRefresh(benchmark::State& state) {
    const HullLibrary& hull = library(int(state.range(0)));
    const std::unique_ptr<LibraryWindow> window = openWindow(hull);
    for (auto _ : state) {
        window->refresh();
        QCoreApplication::processEvents();
    }
    if (listedRows(*window) != hull.images()) {
        state.SkipWithError("the library was not listed in full");
    }
    state.SetItemsProcessed(state.iterations() * hull.images());
}
BENCHMARK(BM_HullWindowRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HullReadAndDecodeOnly(benchmark::State& state) {
    const HullLibrary& hull = library(int(state.range(0)));
    for (auto _ : state) {
        int decoded = 0;
        const auto header =
            morvex::visit_entries(hull.path(), [&](int, const morvex::ImageEntry& entry) {
                morvex::DecodedScreen icon = morvex::decode_two_byte_list(
                    int(entry.record.block_width), int(entry.record.block_height),
                    morvex::kHullListMask, entry.pixels, entry.palette);
                benchmark::DoNotOptimize(icon.image.pixels.data());
                ++decoded;
                return true;
            });
        benchmark::DoNotOptimize(header.ok());
        if (decoded != hull.images()) {
            state.SkipWithError("the library was not read in full");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * hull.images());
}
BENCHMARK(BM_HullReadAndDecodeOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same reading and decoding, each picture kept with its number as text until the next
// round, as the window's list keeps them: the previous round's pictures are freed first.
void BM_HullReadDecodeAndKeep(benchmark::State& state) {
    const HullLibrary& hull = library(int(state.range(0)));
    std::vector<std::pair<QString, morvex::ScreenImage>> kept;
    for (auto _ : state) {
        kept.clear();
        const auto header =
            morvex::visit_entries(hull.path(), [&](int, const morvex::ImageEntry& entry) {
                morvex::DecodedScreen icon = morvex::decode_two_byte_list(
                    int(entry.record.block_width), int(entry.record.block_height),
                    morvex::kHullListMask, entry.pixels, entry.palette);
                kept.emplace_back(QString::number(entry.record.image_id), std::move(icon.image));
                return true;
            });
        benchmark::DoNotOptimize(header.ok());
        if (int(kept.size()) != hull.images()) {
            state.SkipWithError("the library was not read in full");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * hull.images());
}
BENCHMARK(BM_HullReadDecodeAndKeep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One repaint of the whole window on the listed library, without reading it again.
void BM_HullWindowRepaintOnly(benchmark::State& state) {
    const HullLibrary& hull = library(int(state.range(0)));
    const std::unique_ptr<LibraryWindow> window = openWindow(hull);
    window->refresh();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_HullWindowRepaintOnly)->Arg(1000)->Unit(benchmark::kMillisecond);

// One page down the list and its repaint, from the top to the bottom and round again: the
// rows come into view for the first time on the first pass.
void BM_HullWindowScrollPage(benchmark::State& state) {
    const HullLibrary& hull = library(int(state.range(0)));
    const std::unique_ptr<LibraryWindow> window = openWindow(hull);
    window->refresh();
    QCoreApplication::processEvents();
    auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    QScrollBar* bar = list->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        QCoreApplication::processEvents();
    }
    if (listedRows(*window) != hull.images()) {
        state.SkipWithError("the library was not listed in full");
    }
}
BENCHMARK(BM_HullWindowScrollPage)->Arg(10000)->Unit(benchmark::kMillisecond);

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
    const int missed =
        summary.print({{"BM_HullWindowRefresh/1000", "BM_HullReadAndDecodeOnly/1000", 2},
                       {"BM_HullWindowRefresh/10000", "BM_HullReadAndDecodeOnly/10000", 2},
                       {"BM_HullReadDecodeAndKeep/1000", "BM_HullReadAndDecodeOnly/1000", 0},
                       {"BM_HullWindowRefresh/1000", "BM_HullReadDecodeAndKeep/1000", 0},
                       {"BM_HullWindowRepaintOnly/1000", "BM_HullReadAndDecodeOnly/1000", 0},
                       {"BM_HullReadDecodeAndKeep/10000", "BM_HullReadAndDecodeOnly/10000", 0},
                       {"BM_HullWindowRefresh/10000", "BM_HullReadDecodeAndKeep/10000", 0}});
    if (const std::optional<double> page = summary.nanoseconds("BM_HullWindowScrollPage/10000")) {
        std::printf("one page of scrolling, 10000 images: %.2f ms\n", *page / 1e6);
    }
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    return 0;
}
