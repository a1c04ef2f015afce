// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders of formats 7, 25 and 25C, and the RGBA decoders of the kinds' own formats, on
// every picture size of the kinds, against the palette-expansion floor of the same size. The
// 25C decoder is held to the bare LZMA unpacking of the same bytes plus the floor.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/palette_floor.h"
#include "bench/speed_summary.h"
#include "library/codecs/bgra32_codec.h"
#include "library/codecs/lzma_unpack.h"
#include "library/codecs/own_format_rgba.h"
#include "library/codecs/row_run7_codec.h"
#include "tests/library/codec_pictures.h"
#include "tests/support/test_image_encoders.h"

namespace {

using namespace morvex;
using bench::Comparison;

// Times each decoder on each picture size and prints how it compares with its floor. register_all
// registers the benchmarks and, beside them, builds the list of comparisons, which refer to
// benchmarks by name, so both must spell a name the same way. The benchmark bodies run only later,
// when main starts the run, and each builds and encodes its own picture before its timed loop.
// SpeedSummary receives the results during the run and prints the comparisons afterwards.
struct PictureSize {
    int width;
    int height;
};

// Each size adds seven benchmarks, or nine when LZMA is built in.
constexpr PictureSize kSizes[] = {{180, 180}, {510, 260}, {260, 260},
                                  {100, 75},  {32, 32},   {16, 16}};

// Gives the tail of the benchmark names, such as "510x260".
std::string size_name(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// The synthetic craft picture as a palette picture (background index 0) and as RGBA (the
// background transparent).
struct Pictures {
    Palette palette;
    // Starts at size 0 x 0 and is replaced by make_pictures once the real size is known.
    testing::IndexedPicture indexed{0, 0};
    RgbaImage rgba;
};

// Both forms come from the same craft picture, so the decoders of palette formats and of RGBA
// formats are timed on the same content.
Pictures make_pictures(int w, int h) {
    const Bitmap8 craft = testing::craft_picture(w, h, 200);
    Pictures p;
    p.palette = craft.palette;
    p.indexed = testing::IndexedPicture(w, h);
    p.indexed.index = craft.pixels;
    p.rgba = RgbaImage(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = craft.colour_at(x, y);
            std::uint8_t* o = p.rgba.at(x, y);
            o[0] = red(c);
            o[1] = green(c);
            o[2] = blue(c);
            // Transparency follows the index, not the colour: a pixel of another index stays
            // opaque even if its colour equals that of index 0. Transparent pixels keep their red,
            // green and blue.
            o[3] = craft.at(x, y) == 0 ? 0 : 255;
        }
    }
    return p;
}

// The body is stored and called after register_all has returned, so it must capture its values by
// copy, as the w and h captures do.
template <typename Body>
void add(const std::string& name, Body body) {
    benchmark::RegisterBenchmark(name.c_str(), body);
}

// Decodes the bytes with the decoder in a loop.
template <typename Decode>
void measure(benchmark::State& state, const Decode& decode) {
    for (auto _ : state) {
        // The result is created and freed in each round, so the decoder's allocation is part of
        // the measured time. DoNotOptimize keeps the compiler from dropping a result nobody reads.
        auto d = decode();
        benchmark::DoNotOptimize(d.image.pixels.data());
    }
}

// Must run before the benchmarks are started, or there is nothing to run. Each comparison holds
// the measured benchmark, the one it is divided by, and a target figure.
std::vector<Comparison> register_all() {
    std::vector<Comparison> comparisons;
    for (const PictureSize& s : kSizes) {
        const int w = s.width;
        const int h = s.height;
        const std::string n = size_name(w, h);
        // One string serves for the registration and for the comparisons below, so the two can't
        // drift apart.
        const std::string floor = "Floor/" + n;
        add(floor, [w, h](benchmark::State& st) { bench::palette_floor(st, w, h); });
        add("RowRun7Rgba/" + n, [w, h](benchmark::State& st) {
            // The picture and the encoded bytes are made before the timed loop begins, so their
            // cost stays out of the result. The other decoder benchmarks follow the same pattern.
            const Pictures p = make_pictures(w, h);
            const auto data = testing::encode_row_run7(p.indexed);
            measure(st, [&] { return decode_row_run7_rgba(w, h, data, p.palette); });
        });
        add("RowRun7Indexed/" + n, [w, h](benchmark::State& st) {
            const Pictures p = make_pictures(w, h);
            const auto data = testing::encode_row_run7(p.indexed);
            // Takes the same encoded stream as RowRun7Rgba, which leaves the form of the output as
            // the difference between the two.
            measure(st, [&] { return decode_row_run7_indexed(w, h, data, p.palette); });
        });
        add("RowRunRgba/" + n, [w, h](benchmark::State& st) {
            const Pictures p = make_pictures(w, h);
            const auto data = testing::encode_row_run23(p.indexed);
            measure(st, [&] { return decode_row_run_rgba(w, h, data, p.palette); });
        });
        add("TwoByteRgba/" + n, [w, h](benchmark::State& st) {
            const Pictures p = make_pictures(w, h);
            const auto data = testing::encode_two_byte_shaded(p.indexed);
            measure(st, [&] { return decode_two_byte_rgba(w, h, data, p.palette); });
        });
        add("Bgra32/" + n, [w, h](benchmark::State& st) {
            const Pictures p = make_pictures(w, h);
            const auto data = testing::encode_bgra32(p.rgba);
            // No palette is passed, because the encoded pixels carry their own colour and alpha.
            measure(st, [&] { return decode_bgra32(w, h, data); });
        });
        // The fixed cost of every RGBA decoder: a picture of transparent black, allocated.
        add("RgbaPictureOnly/" + n, [w, h](benchmark::State& st) {
            for (auto _ : st) {
                DecodedRgba d{RgbaImage(w, h), false};
                benchmark::DoNotOptimize(d.image.pixels.data());
            }
        });
        comparisons.push_back({"RgbaPictureOnly/" + n, floor, 0});
        comparisons.push_back({"RowRun7Rgba/" + n, floor, 2});
        comparisons.push_back({"RowRun7Indexed/" + n, floor, 0});
        comparisons.push_back({"RowRunRgba/" + n, floor, 2});
        comparisons.push_back({"TwoByteRgba/" + n, floor, 2});
        comparisons.push_back({"Bgra32/" + n, floor, 2});
#ifdef MORVEX_HAVE_LZMA
        // The bare unpacking of the same stream by the LZMA SDK into a buffer of the picture's
        // bytes, and the floor, in one iteration: what the 25C decoder is held to.
        const std::string lzma_floor = "LzmaUnpackPlusFloor/" + n;
        add(lzma_floor, [w, h](benchmark::State& st) {
            const Pictures p = make_pictures(w, h);
            const auto data = testing::encode_lzma32(p.rgba);
            // This buffer and the expanded one are allocated once, outside the loop. The Lzma32
            // benchmark, in contrast, gets a new picture from the decoder in each round.
            std::vector<std::uint8_t> out(p.rgba.pixels.size());
            const Bitmap8 craft = testing::craft_picture(w, h, 200);
            // With 256 entries every 8-bit index is a valid position; entries past the end of the
            // palette stay 0.
            std::array<std::uint32_t, 256> screen{};
            for (std::size_t i = 0; i < craft.palette.size(); ++i) {
                screen[i] = to_screen(craft.palette[i]);
            }
            std::vector<std::uint32_t> expanded(craft.pixels.size());
            for (auto _ : st) {
                // Anything but a full unpack would make the floor look too fast, so the benchmark
                // is marked as failed. SkipWithError doesn't leave the loop by itself, hence the
                // break.
                if (unpack_lzma(data, out.data(), out.size()) != out.size()) {
                    st.SkipWithError("the LZMA SDK refused the stream");
                    break;
                }
                // The same expansion as palette_floor does for one picture.
                for (std::size_t i = 0; i < craft.pixels.size(); ++i) {
                    expanded[i] = screen[craft.pixels[i]];
                }
                benchmark::DoNotOptimize(out.data());
                benchmark::DoNotOptimize(expanded.data());
                // Makes the compiler treat the buffers as read from outside, so the writes of each
                // round must really happen.
                benchmark::ClobberMemory();
            }
        });
        add("Lzma32/" + n, [w, h](benchmark::State& st) {
            const Pictures p = make_pictures(w, h);
            const auto data = testing::encode_lzma32(p.rgba);
            measure(st, [&] { return decode_lzma32(w, h, data); });
        });
        // The decoder is listed twice: against unpacking plus floor, and against the floor alone,
        // as the other decoders are.
        comparisons.push_back({"Lzma32/" + n, lzma_floor, 1});
        comparisons.push_back({"Lzma32/" + n, floor, 0});
#endif
    }
    return comparisons;
}

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the library's own flags out of the arguments, so what the next check still
    // finds is unknown and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::vector<Comparison> comparisons = register_all();
    bench::SpeedSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // Missed targets are counted and printed but don't change the exit status, which is 0 after a
    // completed run.
    const int missed = summary.print(comparisons);
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    return 0;
}
