// SPDX-License-Identifier: GPL-3.0-or-later
// Reducing the colours of a picture of SHIP size (180 x 180), as Import does with a picture of
// more than 256 colours: every pixel a colour of its own (32400), and 5000 colours (a 100 x 50
// gradient repeated). The summary gives each against its target of 20 ms, in CPU time of all
// the threads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/speed_summary.h"
#include "library/pixels/quantize.h"
#include "tests/library/gradient_picture.h"

namespace {

using namespace morvex;

constexpr double kTargetMs = 20.0;

RgbaImage repeated_5000_colours() {
    const RgbaImage tile = test::gradient_picture(100, 50);
    RgbaImage image(180, 180);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::copy_n(tile.at(x % tile.width, y % tile.height), kRgbaPixelBytes, image.at(x, y));
        }
    }
    return image;
}

struct Case {
    std::string name;
    RgbaImage image;
    QuantizeOptions options;
};

std::vector<Case> cases() {
    const RgbaImage all = test::gradient_picture(180, 180);
    const RgbaImage five_thousand = repeated_5000_colours();
    return {
        {"quantize/180x180/32400 colours", all, {256, false, false}},
        {"quantize/180x180/32400 colours/dither", all, {256, true, false}},
        {"quantize/180x180/32400 colours/255+transparent", all, {256, false, true}},
        {"quantize/180x180/5000 colours", five_thousand, {256, false, false}},
        {"quantize/180x180/5000 colours/dither", five_thousand, {256, true, false}},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Case> all = cases();
    for (const Case& c : all) {
        benchmark::RegisterBenchmark(c.name.c_str(),
                                     [&c](benchmark::State& state) {
                                         for (auto _ : state) {
                                             Result<Bitmap8> out = quantize(c.image, c.options);
                                             if (!out) {
                                                 state.SkipWithError(out.error().c_str());
                                                 break;
                                             }
                                             benchmark::DoNotOptimize(out->pixels.data());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();  // libimagequant may work on several threads
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::SpeedSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    int missed = 0;
    std::printf("\n%-50s %10s %18s %10s\n", "operation (CPU time, median)", "ms", "spread ms",
                "target");
    for (const Case& c : all) {
        const auto s = summary.spread(c.name + "/process_time");
        if (!s) {
            continue;
        }
        // Met only when the slowest repetition is within the target.
        const bool met = s->highest / 1e6 <= kTargetMs;
        missed += met ? 0 : 1;
        std::printf("%-50s %10.2f %8.2f to %6.2f %8.0f ms %s\n", c.name.c_str(), s->median / 1e6,
                    s->lowest / 1e6, s->highest / 1e6, kTargetMs, met ? "met" : "MISSED");
    }
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    return 0;
}
