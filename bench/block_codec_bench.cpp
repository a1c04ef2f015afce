// SPDX-License-Identifier: GPL-3.0-or-later
// The block decoders (BC3, BC5, BC7) on the picture sizes of the row-run kinds, against the
// floor: a plain loop that expands as many 8-bit indices to 32-bit colours through a palette.
// BC3 blocks are libsquish's encoding of a craft picture, BC5 the tests' encoder's; BC7 blocks
// are seeded random blocks, every mode as often.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/palette_floor.h"
#include "bench/speed_summary.h"
#include "library/codecs/block_codecs.h"
#include "tests/library/codec_pictures.h"
#include "tests/support/bc5_test_encoder.h"

#ifdef MORVEX_HAVE_SQUISH
#include <squish.h>
#endif

namespace {

using namespace morvex;
using bench::Comparison;
using Bytes = std::vector<std::uint8_t>;

// Times the block decoders with Google Benchmark and prints how they compare with a palette loop
// over the same picture size. register_all stores closures and returns the pairs of names to
// compare; the work happens when main runs the registered benchmarks, and each decoder closure
// then makes its own blocks before its timed loop. SpeedSummary is the reporter of the run and
// afterwards prints the pairs, so main has to register, run and print in that order.
struct PictureSize {
    int width;
    int height;
};

// The formats store blocks of 4 x 4 pixels. 510 is 127 blocks and 2 pixels and 75 is 18 blocks and
// 3 pixels, so partly used blocks at the right and lower edges are timed too.
constexpr PictureSize kSizes[] = {{180, 180}, {510, 260}, {260, 260}, {100, 75}};

std::string size_name(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

RgbaImage craft_rgba(int w, int h) {
    const Bitmap8 picture = testing::craft_picture(w, h, 200);
    RgbaImage image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = picture.colour_at(x, y);
            std::uint8_t* p = image.at(x, y);
            p[0] = red(c);
            p[1] = green(c);
            p[2] = blue(c);
            // Index 0 becomes fully transparent and the other indices opaque, so the alpha channel
            // given to the encoders holds just 0 and 255.
            p[3] = picture.at(x, y) == 0 ? 0 : 255;
        }
    }
    return image;
}

Bytes bc7_random_blocks(int w, int h) {
    Bytes blocks(block_data_size(w, h));
    // The fixed seed gives the same blocks on each run, which keeps timings comparable.
    testing::Lcg random(7);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        blocks[i] = std::uint8_t(random.next());
        if (i % kBlockBytes == 0) {
            const unsigned mode = unsigned(i / kBlockBytes % 8);
            // A BC7 mode is the count of zero bits below the lowest set bit of the block's first
            // byte. For mode 3 the mask clears bits 0 to 3 and bit 3 is set, so the byte ends in
            // 1000; for mode 7 the whole byte becomes 0x80.
            blocks[i] = std::uint8_t((blocks[i] & ~((2u << mode) - 1)) | (1u << mode));
        }
    }
    return blocks;
}

using Decoder = DecodedRgba (*)(int, int, std::span<const std::uint8_t>);

template <typename MakeBlocks>
void add_decoder(const std::string& name, int w, int h, Decoder decode, MakeBlocks make) {
    // Captures by value, because the closure runs after register_all has returned and its locals
    // are gone.
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
        // Made outside the timed loop, so that encoding or random filling does not count as
        // decoding.
        const Bytes blocks = make(w, h);
        for (auto _ : st) {
            DecodedRgba d = decode(w, h, blocks);
            benchmark::DoNotOptimize(d.image.pixels.data());
        }
    });
}

std::vector<Comparison> register_all() {
    std::vector<Comparison> comparisons;
    for (const PictureSize& s : kSizes) {
        const std::string n = size_name(s.width, s.height);
        const std::string floor = "Floor/" + n;
        const int w = s.width;
        const int h = s.height;
        benchmark::RegisterBenchmark(
            floor.c_str(), [w, h](benchmark::State& st) { bench::palette_floor(st, w, h); });
#ifdef MORVEX_HAVE_SQUISH
        add_decoder("Bc3/" + n, w, h, decode_bc3, [](int pw, int ph) {
            const RgbaImage image = craft_rgba(pw, ph);
            Bytes blocks(block_data_size(pw, ph));
            squish::CompressImage(image.pixels.data(), pw, ph, blocks.data(),
                                  squish::kDxt5 | squish::kColourRangeFit);
            return blocks;
        });
        // Stays under the same condition as the registration above: without libsquish no benchmark
        // of this name runs, and there would be nothing to compare.
        comparisons.push_back({"Bc3/" + n, floor, 2});
#endif
        add_decoder("Bc5/" + n, w, h, decode_bc5,
                    [](int pw, int ph) { return testing::encode_bc5(craft_rgba(pw, ph)); });
        add_decoder("Bc7/" + n, w, h, decode_bc7, bc7_random_blocks);
        comparisons.push_back({"Bc5/" + n, floor, 2});
        comparisons.push_back({"Bc7/" + n, floor, 4});
    }
    return comparisons;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::vector<Comparison> comparisons = register_all();
    bench::SpeedSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    const int missed = summary.print(comparisons);
    std::printf("%d of the targets missed\n", missed);
    benchmark::Shutdown();
    return 0;
}
