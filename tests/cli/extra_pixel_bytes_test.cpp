// SPDX-License-Identifier: GPL-3.0-or-later
// Image entries whose block holds more bytes than their picture needs: morvex-cli lists every
// entry of such a library and exports every picture as it exports the same library without
// the extra bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cli_process.h"
#include "library/base/byte_order.h"
#include "library/container/dat_records.h"
#include "tests/library/container_fixture.h"
#include "tests/support/every_format_library.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::CliRun;
using testing::ScratchFolder;

// Puts `extra` bytes after the pixel data of the ordinal-th entry, and books them in the
// record's lengths, the group that holds the entry, the later groups' offsets and the header,
// as a writer that padded the block would.
void grow_entry(const std::string& path, int ordinal, std::uint32_t extra) {
    Bytes bytes = testing::read_bytes(path);
    const std::size_t groups = read_u16(&bytes[10]);
    const std::size_t area = kHeaderSize + groups * kGroupRecordSize;
    std::size_t position = area;
    for (int n = 1; n < ordinal; ++n) {
        position += kEntryPrefixSize + read_u32(&bytes[position + 14]);
    }
    const std::uint32_t block = read_u32(&bytes[position + 14]);
    const std::size_t end = position + kEntryPrefixSize + block;
    bytes.insert(bytes.begin() + std::ptrdiff_t(end), extra, std::uint8_t(0xA5));
    for (const std::size_t field : {14, 18, 30}) {
        write_u32(&bytes[position + field], read_u32(&bytes[position + field]) + extra);
    }
    const std::uint32_t offset = std::uint32_t(position - area);
    for (std::size_t g = 0; g < groups; ++g) {
        std::uint8_t* record = &bytes[kHeaderSize + g * kGroupRecordSize];
        const std::uint32_t first = read_u32(record + 20);
        if (first > offset) {
            write_u32(record + 20, first + extra);
        } else if (offset < first + read_u32(record + 4)) {
            write_u32(record + 4, read_u32(record + 4) + extra);
        }
    }
    write_u32(&bytes[14], read_u32(&bytes[14]) + extra);
    testing::write_bytes(path, bytes);
}

// The files of a folder by name, with their bytes.
std::vector<std::pair<std::string, Bytes>> folder_files(const fs::path& folder) {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        files.emplace_back(e.path().filename().string(), testing::read_bytes(e.path().string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The entry of that format grown by 10 bytes, in a library of the kind holding every format.
using GrownCase = std::tuple<LibraryKind, PixelFormat>;

class CliExtraPixelBytes : public ::testing::TestWithParam<GrownCase> {};

TEST_P(CliExtraPixelBytes, EveryEntryIsListedAndExportsAsWithoutThem) {
    const auto [kind, format] = GetParam();
    const std::string cli_kind(describe(kind).cli_name);
    ScratchFolder folder;
    const std::string plain = folder.file("PLAIN.DAT");
    const std::string grown = folder.file("GROWN.DAT");
    const testing::EveryFormatLibrary library = testing::write_every_format_library(kind, plain);
    testing::write_every_format_library(kind, grown);
    const testing::EveryFormatEntry* entry = library.find(format);
    ASSERT_NE(entry, nullptr);
    grow_entry(grown, entry->ordinal, 10);

    const CliRun listed = testing::run_cli({"list", grown}, folder.path());
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'),
              std::ptrdiff_t(1 + library.entries.size()))
        << listed.out;

    const fs::path plain_out = folder.path() / "plain";
    const fs::path grown_out = folder.path() / "grown";
    const CliRun from_plain =
        testing::run_cli({"export", cli_kind, plain, plain_out.string()}, folder.path());
    const CliRun from_grown =
        testing::run_cli({"export", cli_kind, grown, grown_out.string()}, folder.path());
    EXPECT_EQ(from_grown.exit_code, from_plain.exit_code);
    EXPECT_EQ(from_grown.err, from_plain.err);
    EXPECT_EQ(folder_files(grown_out), folder_files(plain_out));
    EXPECT_FALSE(folder_files(plain_out).empty());
}

// Every kind with every format its every-format library holds but the unknown one.
std::vector<GrownCase> grown_cases() {
    std::vector<GrownCase> cases;
    for (const LibraryKind kind :
         {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship, LibraryKind::Mission}) {
        for (const PixelFormat format :
             {own_format(kind), PixelFormat::RowRun7, PixelFormat::Bgra32, PixelFormat::Lzma32,
              PixelFormat::Bc3, PixelFormat::Bc5, PixelFormat::Bc7}) {
            cases.emplace_back(kind, format);
        }
    }
    return cases;
}

std::string grown_case_name(const ::testing::TestParamInfo<GrownCase>& info) {
    static const char* const kNames[] = {"TwoByte", "RowRun", "RowRun7", "Bgra32", "Lzma32",
                                         "Bc3",     "Bc5",    "Bc7",     "Unknown"};
    return std::string(describe(std::get<0>(info.param)).cli_name) + "_" +
           kNames[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(KindsAndFormats, CliExtraPixelBytes, ::testing::ValuesIn(grown_cases()),
                         grown_case_name);

}  // namespace
}  // namespace morvex
