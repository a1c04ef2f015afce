// SPDX-License-Identifier: GPL-3.0-or-later
// Files at and past the limits of the formats: each is handled in about its own size of
// memory. Every test runs in a process of its own (gtest_discover_tests), so the peak resident
// size that getrusage reports belongs to that test alone.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#ifdef MORVEX_HAVE_LZMA
#include <lzma.h>
#endif

#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/operations/picture_export.h"
#include "library/picture_files/bmp_file.h"
#include "scratch.h"

namespace reliability {
namespace {

// A generous bound: every case here would need gigabytes if it trusted the numbers it reads.
constexpr long kMemoryBoundKb = 200 * 1024;

long peak_resident_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <typename Array>
void append(Bytes& to, const Array& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// A HULL library of `count` images with no palette and no pixels (62 bytes each).
Bytes hull_library_of(std::uint32_t count) {
    morvex::FileHeader header;
    header.kind_code = 1;
    header.group_count = 1;
    header.group_block_length = morvex::kGroupRecordSize;
    morvex::GroupRecord group;
    group.group_id = morvex::kHullGroupId;
    group.image_count = std::uint16_t(count);
    group.data_length = count * std::uint32_t(morvex::kImageRecordSize);
    header.image_count = group.image_count;
    header.image_data_length = group.data_length;
    Bytes bytes;
    append(bytes, header.serialize());
    append(bytes, group.serialize());
    for (std::uint32_t i = 0; i < count; ++i) {
        append(bytes, morvex::make_image_record(morvex::kFormatTwoByte, 32, 32,
                                                morvex::kHullGroupId, std::uint16_t(i), 0, 0)
                          ->serialize());
    }
    return bytes;
}

morvex::NewImage tiny_image() {
    morvex::NewImage image;
    image.width = 1;
    image.height = 1;
    image.group_id = morvex::kHullGroupId;
    image.image_id = 9;
    image.palette = {morvex::make_colour(1, 2, 3)};
    image.pixels = {0, 255};
    return image;
}

// A file of `size` bytes that holds `head` and zeros (a hole: no disk space is used).
void write_sparse(const std::string& path, const Bytes& head, std::uint64_t size) {
    write_bytes(path, head);
    ASSERT_EQ(::truncate(path.c_str(), off_t(size)), 0);
}

TEST(SizeLimits, LibraryOf65535ImagesRefusesTheNextWithAClearMessage) {
    Scratch scratch;
    const std::string path = scratch.file("HULL_FULL.DAT");
    write_bytes(path, hull_library_of(65534));

    ASSERT_TRUE(morvex::append_image(path, tiny_image()));  // the 65535th
    const Bytes full = read_bytes(path);
    const morvex::Result<morvex::LibraryContents> contents = morvex::read_entries(path);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->entries.size(), 65535u);
    EXPECT_TRUE(contents->stopped_because.empty());

    const morvex::Status refused = morvex::append_image(path, tiny_image());
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error().find("HULL_FULL.DAT"), std::string::npos) << refused.error();
    EXPECT_NE(refused.error().find("most images"), std::string::npos) << refused.error();
    EXPECT_EQ(read_bytes(path), full);
    EXPECT_LT(peak_resident_kb(), kMemoryBoundKb);
}

// Libraries of 1 GB, nearly all of it a hole, whose records claim more than is there.
struct SparseLibraryCase {
    const char* name;
    std::uint32_t whole_entries;   // small, honest entries first
    std::uint32_t claimed_block;   // then one record claiming this block length
    std::size_t expected_entries;  // what read entries lists
    const char* reason;            // part of why the enumeration stopped ("" for none)
    bool read_whole_entries;       // false: an honest entry too large to read in memory
};

class SparseLibrary : public ::testing::TestWithParam<SparseLibraryCase> {};

TEST_P(SparseLibrary, EnumerationStopsCleanlyWithoutAllocating) {
    const SparseLibraryCase& c = GetParam();
    Scratch scratch;
    const std::string path = scratch.file("HUGE.DAT");
    Bytes head = hull_library_of(c.whole_entries);
    morvex::FileHeader header =
        morvex::FileHeader::parse(*reinterpret_cast<const morvex::HeaderBytes*>(head.data()));
    header.image_count = 65535;  // far more than are there
    const morvex::HeaderBytes header_bytes = header.serialize();
    std::copy(header_bytes.begin(), header_bytes.end(), head.begin());
    morvex::ImageRecord claim =
        *morvex::make_image_record(morvex::kFormatTwoByte, 32, 32, morvex::kHullGroupId, 77, 0, 0);
    claim.block_length = c.claimed_block;
    claim.block_length_again = c.claimed_block;
    claim.pixel_end_offset = c.claimed_block;
    append(head, claim.serialize());
    write_sparse(path, head, std::uint64_t(1) << 30);

    if (c.read_whole_entries) {
        const morvex::Result<morvex::LibraryContents> contents = morvex::read_entries(path);
        ASSERT_TRUE(contents) << contents.error();
        EXPECT_EQ(contents->entries.size(), c.expected_entries);
        EXPECT_NE(contents->stopped_because.find(c.reason), std::string::npos)
            << contents->stopped_because;
    }

    // The walk that reads only records goes as far, whatever the entries claim.
    morvex::Result<morvex::EntryWalker> walker = morvex::EntryWalker::open(path);
    ASSERT_TRUE(walker);
    std::size_t walked = 0;
    while (walker->next()) {
        ++walked;
    }
    EXPECT_GE(walked, c.expected_entries);
    EXPECT_FALSE(walker->stopped_because().empty());
    EXPECT_LT(peak_resident_kb(), kMemoryBoundKb);
}

INSTANTIATE_TEST_SUITE_P(OneGigabyte, SparseLibrary,
                         ::testing::Values(SparseLibraryCase{"BlockPastTheEnd", 0, 0xFFFFFF00u, 0,
                                                             "runs past the end of the file", true},
                                           SparseLibraryCase{"AfterThreeEntries", 3, 0x7FFFFFFFu, 3,
                                                             "runs past the end of the file", true},
                                           // A 900 MB entry is more than a 32 x 32 picture can
                                           // use: only what it can use is read, and the walk
                                           // goes on to the hole after it.
                                           SparseLibraryCase{"HugeEntryInsideTheFile", 0,
                                                             900u << 20, 1,
                                                             "has lengths that do not fit", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The BMP header of an 8-bit file claiming width x height (bottom-up), a colour table of 256.
Bytes bmp_header(std::int32_t width, std::int32_t height, std::uint16_t bits,
                 std::uint32_t compression) {
    Bytes b(54 + 1024, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = std::uint8_t(v >> (8 * i));
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, std::uint32_t(b.size()));
    put32(10, 54 + 1024);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    b[26] = 1;
    b[28] = std::uint8_t(bits);
    put32(30, compression);
    put32(46, 256);
    return b;
}

struct HugeBmpCase {
    const char* name;
    std::uint16_t bits;
    std::uint32_t compression;
};

class HugeBmp : public ::testing::TestWithParam<HugeBmpCase> {};

TEST_P(HugeBmp, SixtyThousandSquareIsRefusedWithAClearMessage) {
    const HugeBmpCase& c = GetParam();
    const Bytes header = bmp_header(60000, 60000, c.bits, c.compression);
    const morvex::Result<morvex::BmpFile> parsed = morvex::parse_bmp(header, "huge.bmp");
    EXPECT_FALSE(parsed.ok() && parsed->bitmap.has_value());
    if (!parsed) {
        EXPECT_NE(parsed.error().find("huge.bmp"), std::string::npos) << parsed.error();
    }

    // The same header on a file that really is that long (a hole after the header).
    Scratch scratch;
    const std::string path = scratch.file("huge.bmp");
    write_sparse(path, header, header.size() + std::uint64_t(60000) * 60000 * c.bits / 8);
    const morvex::Result<morvex::BmpFile> read = morvex::read_bmp_file(path);
    EXPECT_FALSE(read);
    EXPECT_NE(read.error().find("huge.bmp"), std::string::npos) << read.error();
    EXPECT_LT(peak_resident_kb(), kMemoryBoundKb);
}

INSTANTIATE_TEST_SUITE_P(Claims, HugeBmp,
                         ::testing::Values(HugeBmpCase{"Uncompressed8Bit", 8, 0},
                                           HugeBmpCase{"Rle8", 8, 1},
                                           HugeBmpCase{"TrueColour", 24, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SizeLimits, DecodersRefuseSixtyThousandSquareBeforeAllocating) {
    const Bytes data(64, 0);
    morvex::Palette palette = {morvex::make_colour(1, 2, 3)};
    EXPECT_EQ(morvex::decode_two_byte_display(60000, 60000, morvex::ColourFunction::GreyLevel, data,
                                              palette)
                  .image.pixels.size(),
              0u);
    EXPECT_EQ(morvex::decode_two_byte_export(60000, 60000, morvex::ColourFunction::GreyLevel, data,
                                             palette)
                  .image.pixels.size(),
              0u);
    EXPECT_EQ(morvex::decode_row_run_display(60000, 60000, data, palette).image.pixels.size(), 0u);
    EXPECT_EQ(morvex::decode_row_run_export(60000, 60000, data, palette).image.pixels.size(), 0u);
    EXPECT_LT(peak_resident_kb(), kMemoryBoundKb);
}

// Hostile pictures: records that declare the largest picture allowed over data that cannot
// hold it, or a few kilobytes that unpack to 64 MB each.

constexpr std::uint16_t kLargestSide = 4096;  // 4096 x 4096 is the most pixels a picture has
constexpr std::uint16_t kGameSide = 2048;     // the largest pictures the game uses

// A HULL library of the entries (record and data each), in one group.
Bytes hull_library_with(const std::vector<std::pair<morvex::ImageRecord, Bytes>>& entries) {
    morvex::FileHeader header;
    header.kind_code = 1;
    header.group_count = 1;
    header.group_block_length = morvex::kGroupRecordSize;
    morvex::GroupRecord group;
    group.group_id = morvex::kHullGroupId;
    for (const auto& [record, data] : entries) {
        group.image_count = std::uint16_t(group.image_count + 1);
        group.data_length += std::uint32_t(record.entry_size());
    }
    header.image_count = group.image_count;
    header.image_data_length = group.data_length;
    Bytes bytes;
    append(bytes, header.serialize());
    append(bytes, group.serialize());
    for (const auto& [record, data] : entries) {
        append(bytes, record.serialize());
        append(bytes, data);
    }
    return bytes;
}

// 100 BC7 entries (format 25, colour count 0), each 4096 x 4096 with 16 bytes of data: 7.9 KB.
Bytes bc7_claims_library() {
    std::vector<std::pair<morvex::ImageRecord, Bytes>> entries;
    for (std::uint16_t i = 0; i < 100; ++i) {
        const Bytes block(16, std::uint8_t(0x40));  // one block of mode 6
        entries.emplace_back(*morvex::make_image_record(morvex::kFormat32Bit, kLargestSide,
                                                        kLargestSide, morvex::kHullGroupId,
                                                        std::uint16_t(100 * i), 0, block.size()),
                             block);
    }
    return hull_library_with(entries);
}

#ifdef MORVEX_HAVE_LZMA
// The 25C data of a 2048 x 2048 picture of zeros: 5 bytes of LZMA properties and a raw LZMA1
// stream of 16 MB of zeros (about 2.4 KB), packed a megabyte at a time.
Bytes zeros_25c_data() {
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 6);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    Bytes out(5);
    EXPECT_EQ(lzma_properties_encode(&filters[0], out.data()), LZMA_OK);
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&stream, filters), LZMA_OK);
    const Bytes zeros(1 << 20, 0);
    std::uint64_t left = std::uint64_t(kGameSide) * kGameSide * 4;
    Bytes chunk(64 * 1024);
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        if (stream.avail_in == 0 && left > 0) {
            stream.next_in = zeros.data();
            stream.avail_in = std::size_t(std::min<std::uint64_t>(left, zeros.size()));
            left -= stream.avail_in;
        }
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        ret = lzma_code(&stream, left == 0 ? LZMA_FINISH : LZMA_RUN);
        out.insert(out.end(), chunk.begin(), chunk.end() - long(stream.avail_out));
    }
    EXPECT_EQ(ret, LZMA_STREAM_END);
    lzma_end(&stream);
    return out;
}

// Ten 25C entries of 2048 x 2048 zeros (colour count 1): about 25 KB unpacking to 160 MB.
Bytes zeros_25c_library() {
    const Bytes data = zeros_25c_data();
    std::vector<std::pair<morvex::ImageRecord, Bytes>> entries;
    for (std::uint16_t i = 0; i < 10; ++i) {
        entries.emplace_back(*morvex::make_image_record(morvex::kFormat32Bit, kGameSide, kGameSide,
                                                        morvex::kHullGroupId,
                                                        std::uint16_t(100 * i), 1, data.size()),
                             data);
    }
    return hull_library_with(entries);
}
#endif

std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class HostileBc7 : public ::testing::TestWithParam<morvex::ExportFileType> {};

// Every entry is refused by its size before a byte is decoded: nothing is written, and the 100
// pictures of 64 MB that the records declare are never made.
TEST_P(HostileBc7, DataThatCannotHoldItsBlocksIsRefusedBeforeDecoding) {
    Scratch scratch;
    const std::string path = scratch.file("HULL_BC7.DAT");
    const Bytes library = bc7_claims_library();
    EXPECT_LT(library.size(), 8000u);
    write_bytes(path, library);
    const std::filesystem::path out = scratch.path() / "out";
    std::filesystem::create_directory(out);

    const morvex::Result<morvex::ExportOutcome> outcome = morvex::export_pictures(
        morvex::LibraryKind::Hull, path, morvex::ExportSelection::everything(),
        [&](const std::string& name) { return (out / name).string(); }, GetParam());

    ASSERT_TRUE(outcome) << outcome.error();
    ASSERT_EQ(outcome->entries.size(), 100u);
    for (const morvex::ExportedEntry& entry : outcome->entries) {
        EXPECT_EQ(entry.state, morvex::ExportState::Undecoded) << "entry " << entry.ordinal;
        EXPECT_EQ(entry.error,
                  "its 16 bytes of format BC7 data are fewer than the 16777216 bytes its blocks "
                  "of 4096 x 4096 take");
    }
    EXPECT_TRUE(files_in(out).empty());
    EXPECT_LT(peak_resident_kb(), kMemoryBoundKb);
}

INSTANTIATE_TEST_SUITE_P(
    Export, HostileBc7, ::testing::Values(morvex::ExportFileType::Bmp, morvex::ExportFileType::Png),
    [](const auto& info) { return info.param == morvex::ExportFileType::Bmp ? "Bmp" : "Png"; });

class HostileLzma : public ::testing::TestWithParam<morvex::ExportFileType> {};

// Each entry unpacks to 16 MB: the export decodes as many as its budget for a library of this
// size allows, and refuses the others, saying why.
TEST_P(HostileLzma, ZerosDecodeOnlyWithinTheBudgetOfTheFilesSize) {
#ifndef MORVEX_HAVE_LZMA
    GTEST_SKIP() << "built without liblzma";
#else
#ifndef MORVEX_HAVE_PNG
    if (GetParam() == morvex::ExportFileType::Png) {
        GTEST_SKIP() << "built without libpng";
    }
#endif
    Scratch scratch;
    const std::string path = scratch.file("HULL_25C.DAT");
    const Bytes library = zeros_25c_library();
    write_bytes(path, library);
    const std::filesystem::path out = scratch.path() / "out";
    std::filesystem::create_directory(out);
    const std::uint64_t picture_bytes = std::uint64_t(kGameSide) * kGameSide * 4;
    const std::uint64_t budget = morvex::export_decode_budget(library.size());
    const std::size_t decodable = std::size_t(budget / picture_bytes);
    ASSERT_GE(decodable, 1u);
    ASSERT_LT(decodable, 10u);

    const morvex::Result<morvex::ExportOutcome> outcome = morvex::export_pictures(
        morvex::LibraryKind::Hull, path, morvex::ExportSelection::everything(),
        [&](const std::string& name) { return (out / name).string(); }, GetParam());

    ASSERT_TRUE(outcome) << outcome.error();
    ASSERT_EQ(outcome->entries.size(), 10u);
    for (const morvex::ExportedEntry& entry : outcome->entries) {
        if (std::size_t(entry.ordinal) <= decodable) {
            EXPECT_EQ(entry.state, morvex::ExportState::Written) << entry.error;
        } else {
            EXPECT_EQ(entry.state, morvex::ExportState::Undecoded) << "entry " << entry.ordinal;
            EXPECT_NE(entry.error.find("2048 x 2048 picture (16777216 bytes decoded) would pass "
                                       "the " +
                                       std::to_string(budget) +
                                       " bytes that one export may decode from this library"),
                      std::string::npos)
                << entry.error;
        }
    }
    EXPECT_EQ(files_in(out).size(), decodable);
    EXPECT_LT(peak_resident_kb(), kMemoryBoundKb);
#endif
}

INSTANTIATE_TEST_SUITE_P(Export, HostileLzma,
                         ::testing::Values(morvex::ExportFileType::Bmp,
                                           morvex::ExportFileType::Png),
                         [](const auto& info) {
                             return info.param == morvex::ExportFileType::Bmp ? "Bmp" : "Png";
                         });

}  // namespace
}  // namespace reliability
