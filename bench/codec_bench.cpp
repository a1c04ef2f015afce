// SPDX-License-Identifier: GPL-3.0-or-later
// Every decoder and encoder of the two pixel encodings on every picture size of its kinds,
// against the floor: a plain loop that expands as many 8-bit indices to 32-bit colours through
// a palette. The summary at the end gives each operation's ratio to its floor and target.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/palette_floor.h"
#include "bench/speed_summary.h"
#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/picture_files/bmp_file.h"
#include "library/pixels/thumbnail.h"
#include "tests/library/codec_pictures.h"

namespace {

using namespace morvex;
using bench::Comparison;

// Times the row-run and two-byte codecs, the BMP reader and writer and the icon shrinking, and
// sets them against a palette loop over the same number of pixels. register_all walks the size
// tables, registers closures under names built from operation and size, and returns matching
// comparisons of name, floor and target. The closures share no state: those that need a picture
// build their own Fixture before the timed loop. main then runs them with SpeedSummary as the
// reporter and prints the comparisons, which works only after the run.
struct PictureSize {
    int width;
    int height;
    const char* kinds;
};

constexpr PictureSize kRowRunSizes[] = {
    {180, 180, "SHIP"}, {510, 260, "BATTLE"}, {260, 260, "MISSION"}, {100, 75, "small MISSION"}};
// These sizes must differ from the row-run sizes, because both loops of register_all register a
// floor named by size alone and a repeated size would give two benchmarks one name.
constexpr PictureSize kTwoByteSizes[] = {{32, 32, "HULL"}, {16, 16, "MAP"}};
// The list icon sizes the windows make of each row-run picture.
constexpr PictureSize kThumbnailSizes[] = {
    {90, 90, "SHIP"}, {105, 52, "BATTLE"}, {52, 52, "MISSION"}, {40, 30, "small MISSION"}};

std::string size_name(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// The pictures and their encodings, made once.
struct Fixture {
    // The encoders are timed on the picture and the decoders on its encoding, so both directions
    // handle the same content.
    Bitmap8 picture;
    EncodedImage encoded;
};

Fixture row_run_fixture(int w, int h) {
    Fixture f{testing::craft_picture(w, h, 200), {}};
    // The encoder reads the picture already stored in the fixture, so it has to be filled first.
    f.encoded = encode_row_run(f.picture, w, h).value();
    return f;
}

Fixture two_byte_fixture(int w, int h) {
    Fixture f{testing::craft_picture(w, h, 64), {}};
    f.encoded = encode_two_byte(f.picture, w, h).value();
    return f;
}

// A template, so that closures with different captures can be passed on without a common type.
template <typename Body>
void add(const std::string& name, Body body) {
    benchmark::RegisterBenchmark(name.c_str(), body);
}

std::vector<Comparison> register_all() {
    std::vector<Comparison> comparisons;
    for (const PictureSize& s : kRowRunSizes) {
        const std::string n = size_name(s.width, s.height);
        const std::string floor = "Floor/" + n;
        const int w = s.width;
        const int h = s.height;
        // Width and height are captured by value, here and below, because the closures run after
        // the loop and this function have ended.
        add(floor, [w, h](benchmark::State& st) { bench::palette_floor(st, w, h); });
        add("RowRunDisplay/" + n, [w, h](benchmark::State& st) {
            // Set up before the timed loop. Google Benchmark may call the closure several times
            // while it looks for a fitting iteration count, and the setup is then repeated
            // untimed.
            const Fixture f = row_run_fixture(w, h);
            for (auto _ : st) {
                DecodedScreen d = decode_row_run_display(w, h, f.encoded.pixels, f.encoded.palette);
                // Marks the result as used; otherwise the compiler could drop work whose outcome
                // nobody reads.
                benchmark::DoNotOptimize(d.image.pixels.data());
            }
        });
        add("RowRunExport/" + n, [w, h](benchmark::State& st) {
            const Fixture f = row_run_fixture(w, h);
            for (auto _ : st) {
                // A fresh copy for each round, so that every decode starts from the palette as
                // encoded. The copy is inside the loop and counts towards the measured time.
                Palette palette = f.encoded.palette;
                Decoded8 d = decode_row_run_export(w, h, f.encoded.pixels, palette);
                benchmark::DoNotOptimize(d.image.pixels.data());
            }
        });
        add("RowRunEncode/" + n, [w, h](benchmark::State& st) {
            const Fixture f = row_run_fixture(w, h);
            for (auto _ : st) {
                // Starts from the 8-bit picture and leaves the fixture's own encoding unused, so
                // the result is made anew each round.
                auto e = encode_row_run(f.picture, w, h);
                benchmark::DoNotOptimize(e->pixels.data());
            }
        });
        add("BmpEncode/" + n, [w, h](benchmark::State& st) {
            const Fixture f = row_run_fixture(w, h);
            for (auto _ : st) {
                auto bytes = encode_bmp(f.picture);
                benchmark::DoNotOptimize(bytes->data());
            }
        });
        add("BmpParse/" + n, [w, h](benchmark::State& st) {
            const Fixture f = row_run_fixture(w, h);
            // The file bytes are made once before the loop; the loop then parses them from memory
            // and no disk access is measured.
            const std::vector<std::uint8_t> bytes = encode_bmp(f.picture).value();
            for (auto _ : st) {
                auto file = parse_bmp(bytes, "bench.bmp");
                benchmark::DoNotOptimize(file->bitmap->pixels.data());
            }
        });
        // The number is the target for the ratio to the floor: with 2, a floor of 10 microseconds
        // allows the display decoder 20. The names must equal the registered ones letter for
        // letter.
        comparisons.push_back({"RowRunDisplay/" + n, floor, 2});
        comparisons.push_back({"RowRunExport/" + n, floor, 3});
        comparisons.push_back({"RowRunEncode/" + n, floor, 10});
        comparisons.push_back({"BmpEncode/" + n, floor, 0});
        comparisons.push_back({"BmpParse/" + n, floor, 0});
    }
    // Entry k of one table belongs to entry k of the other, so the two must keep the same length
    // and order. For k = 1, 510 x 260 shrinks to 105 x 52 under the name Thumbnail/510x260-105x52.
    for (std::size_t k = 0; k < std::size(kRowRunSizes); ++k) {
        const PictureSize& from = kRowRunSizes[k];
        const PictureSize& to = kThumbnailSizes[k];
        const std::string name = "Thumbnail/" + size_name(from.width, from.height) + "-" +
                                 size_name(to.width, to.height);
        // from and to are references, but capturing them by value copies the structs into the
        // closure.
        add(name, [from, to](benchmark::State& st) {
            const Fixture f = row_run_fixture(from.width, from.height);
            // Decoded once before the loop, so the loop measures the shrinking alone.
            const DecodedScreen d = decode_row_run_display(from.width, from.height,
                                                           f.encoded.pixels, f.encoded.palette);
            for (auto _ : st) {
                ScreenImage t = thumbnail(d.image, to.width, to.height);
                benchmark::DoNotOptimize(t.pixels.data());
            }
        });
        // The floor is that of the source size, registered by the loop above, so the icon's cost
        // is set against the pixels of the large picture and not those of the icon.
        comparisons.push_back({name, "Floor/" + size_name(from.width, from.height), 0});
    }
    for (const PictureSize& s : kTwoByteSizes) {
        const std::string n = size_name(s.width, s.height);
        const std::string floor = "Floor/" + n;
        const int w = s.width;
        const int h = s.height;
        // The craft preview tints HULL images green and MAP images yellow.
        const ColourFunction tint =
            s.width == 32 ? ColourFunction::GreenTint : ColourFunction::YellowTint;
        // The width alone tells the two kinds apart: 32 selects the HULL tint and mask, anything
        // else those of MAP. A size added to kTwoByteSizes with another width would be treated as
        // MAP.
        const Colour mask = s.width == 32 ? kHullListMask : kMapListMask;
        add(floor, [w, h](benchmark::State& st) { bench::palette_floor(st, w, h); });
        add("TwoByteDisplay/" + n, [w, h, tint](benchmark::State& st) {
            const Fixture f = two_byte_fixture(w, h);
            for (auto _ : st) {
                DecodedScreen d =
                    decode_two_byte_display(w, h, tint, f.encoded.pixels, f.encoded.palette);
                benchmark::DoNotOptimize(d.image.pixels.data());
            }
        });
        // The same decoder given no pixel data: its fixed cost a picture (the tables of the
        // palette, the allocated picture filled with the background).
        add("TwoByteDisplayNoData/" + n, [w, h, tint](benchmark::State& st) {
            const Fixture f = two_byte_fixture(w, h);
            for (auto _ : st) {
                // The empty braces make an empty pixel span, while the size, tint and palette stay
                // as in the benchmark above, so the difference between the two timings is the cost
                // of the pixel data.
                DecodedScreen d = decode_two_byte_display(w, h, tint, {}, f.encoded.palette);
                benchmark::DoNotOptimize(d.image.pixels.data());
            }
        });
        // Allocating a picture of that many screen pixels, and freeing it: what every decoder
        // to the screen pays and the floor does not.
        add("ScreenPictureAllocation/" + n, [w, h](benchmark::State& st) {
            for (auto _ : st) {
                std::vector<ScreenPixel> pixels;
                // reserve allocates without constructing elements, so no filling is measured. For
                // 32 x 32 it asks for room for 1024 pixels, and the vector frees it at the end of
                // the round.
                pixels.reserve(std::size_t(w) * std::size_t(h));
                benchmark::DoNotOptimize(pixels.data());
            }
        });
        add("TwoByteList/" + n, [w, h, mask](benchmark::State& st) {
            const Fixture f = two_byte_fixture(w, h);
            for (auto _ : st) {
                DecodedScreen d =
                    decode_two_byte_list(w, h, mask, f.encoded.pixels, f.encoded.palette);
                benchmark::DoNotOptimize(d.image.pixels.data());
            }
        });
        add("TwoByteExport/" + n, [w, h](benchmark::State& st) {
            const Fixture f = two_byte_fixture(w, h);
            for (auto _ : st) {
                // Copied inside the loop for the same reason as in the row-run export above.
                Palette palette = f.encoded.palette;
                Decoded8 d = decode_two_byte_export(w, h, ColourFunction::GreyLevel,
                                                    f.encoded.pixels, palette);
                benchmark::DoNotOptimize(d.image.pixels.data());
            }
        });
        add("TwoByteEncode/" + n, [w, h](benchmark::State& st) {
            const Fixture f = two_byte_fixture(w, h);
            for (auto _ : st) {
                auto e = encode_two_byte(f.picture, w, h);
                benchmark::DoNotOptimize(e->pixels.data());
            }
        });
        // Display and list decoding share the target 2, export has 3 and encoding 10, the same
        // steps as for the row-run codec.
        comparisons.push_back({"TwoByteDisplay/" + n, floor, 2});
        comparisons.push_back({"TwoByteDisplayNoData/" + n, floor, 0});
        comparisons.push_back({"ScreenPictureAllocation/" + n, floor, 0});
        comparisons.push_back({"TwoByteList/" + n, floor, 2});
        comparisons.push_back({"TwoByteExport/" + n, floor, 3});
        comparisons.push_back({"TwoByteEncode/" + n, floor, 10});
    }
    return comparisons;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever is left is a mistake and ends
    // the program before any picture is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::vector<Comparison> comparisons = register_all();
    bench::SpeedSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // The count of missed targets is printed for the reader; the exit status stays 0, so a slow
    // machine does not make the program fail.
    const int missed = summary.print(comparisons);
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    return 0;
}
