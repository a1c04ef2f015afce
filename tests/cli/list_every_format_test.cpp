// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli list over libraries holding an entry of every image format: listed whole, each
// entry with its record's format number, no damage reported.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "tests/library/container_fixture.h"
#include "tests/support/every_format_library.h"

namespace morvex {
namespace {

// Runs the list command once per library kind on a freshly written library and compares the
// printed table, cell by cell, with the entries the fixture reports having written. The output is
// cut into lines and tab-separated fields first, so the test can address a cell by line and
// column.
std::vector<std::vector<std::string>> fields_of_lines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        // An empty field between two tabs is kept, but one after a final tab is lost: "a\t\tb"
        // gives three fields, "a\t" only one.
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        lines.push_back(fields);
    }
    return lines;
}

class CliListEveryFormat : public ::testing::TestWithParam<LibraryKind> {};

TEST_P(CliListEveryFormat, ListsEveryEntryWithItsFormatNumber) {
    testing::ScratchFolder folder;
    const std::string path = folder.file("EVERY.DAT");
    const testing::EveryFormatLibrary library =
        testing::write_every_format_library(GetParam(), path);
    const testing::CliRun run = testing::run_cli({"list", path}, folder.path());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");

    const auto lines = fields_of_lines(run.out);
    // One line comes before the entries, so the entry with ordinal 1 is at lines[1]. Stopping here
    // on a wrong count keeps the indexing below in range.
    ASSERT_EQ(lines.size(), 1 + library.entries.size()) << run.out;
    const std::string own =
        GetParam() == LibraryKind::Hull || GetParam() == LibraryKind::Map ? "24" : "23";
    // Expected format by ordinal, starting at 1: in a Ship library entry 1 must show 23, entry 2
    // shows 7 and entry 8 shows 99. An entry added to the fixture needs its format here too.
    const std::vector<std::string> formats = {own, "7", "25", "25", "25", "25", "25", "99"};
    for (const testing::EveryFormatEntry& e : library.entries) {
        const std::vector<std::string>& f = lines[std::size_t(e.ordinal)];
        ASSERT_EQ(f.size(), 9u) << e.label;
        EXPECT_EQ(f[0], std::to_string(e.ordinal));
        EXPECT_EQ(f[2], formats[std::size_t(e.ordinal - 1)]) << e.label;
        EXPECT_EQ(f[3], std::to_string(e.width));
        EXPECT_EQ(f[4], std::to_string(e.height));
        EXPECT_EQ(f[5], std::to_string(e.group_id));
        EXPECT_EQ(f[6], std::to_string(e.image_id));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliListEveryFormat,
                         ::testing::Values(LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship,
                                           LibraryKind::Mission),
                         [](const auto& info) {
                             // GoogleTest accepts only unique names of letters, digits and
                             // underscores here.
                             return std::string(describe(info.param).cli_name);
                         });

}  // namespace
}  // namespace morvex
