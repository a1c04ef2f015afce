// Files at and past the limits of the formats: each is handled in about its own size of
// memory. Every test runs in a process of its own (gtest_discover_tests), so the peak resident
// size that getrusage reports belongs to that test alone.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "library/bmp_file.h"
#include "library/container.h"
#include "library/row_run_codec.h"
#include "library/two_byte_codec.h"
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

}  // namespace
}  // namespace reliability
