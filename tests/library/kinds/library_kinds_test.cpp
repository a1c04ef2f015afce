// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds table holds together: each kind's texts agree with its command-line name, its
// numbers lie inside the ids it is stored under, its rules come back through the functions that
// read the table, and a library created of each kind is identified as that kind alone.
#include "library/kinds/library_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/container/dat_records.h"
#include "library/kinds/mission_picture_kinds.h"
#include "library/operations/picture_export.h"
#include "library/operations/picture_import.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

class KindRow : public ::testing::TestWithParam<KindDescription> {};

std::string rowName(const ::testing::TestParamInfo<KindDescription>& info) {
    return std::string(info.param.cli_name);
}

TEST_P(KindRow, CodeAndNameLeadBackToTheKind) {
    const KindDescription& d = GetParam();
    EXPECT_EQ(&describe(d.kind), &kLibraryKinds[std::size_t(d.code - 1)]);
    EXPECT_EQ(kind_code(d.kind), d.code);
    EXPECT_EQ(kind_from_code(d.code), d.kind);
    EXPECT_EQ(kind_name(d.kind), d.cli_name);
    EXPECT_EQ(kind_from_name(d.cli_name), d.kind);
    EXPECT_EQ(kind_from_name(upper(d.cli_name)), std::nullopt);
}

// HULL, MAP, SHIP: "hull_{group}_{image}", "HULL (", "HULL library", "HULLs  (hull*.dat)",
// "HULL*.dat".
// BATTLE/MISSION names its pictures by their own kind and is "BATTLE/MISSION" to the user.
TEST_P(KindRow, TextsAgreeWithTheName) {
    const KindDescription& d = GetParam();
    const std::string name(d.cli_name);
    const std::string big = upper(d.cli_name);
    EXPECT_EQ(d.caption_prefix, big + " (");
    EXPECT_TRUE(d.chooser_text.ends_with(big + " library")) << d.chooser_text;
    EXPECT_TRUE(d.filter_text.starts_with(d.chooser_text.substr(0, d.chooser_text.find(' '))))
        << d.filter_text;
    EXPECT_TRUE(contains(d.filter_text, "(" + name.substr(0, 3)) ||
                contains(d.filter_text, "/" + name.substr(0, 3)))
        << d.filter_text;
    EXPECT_TRUE(d.filter_pattern.starts_with(big.substr(0, 3))) << d.filter_pattern;
    if (d.kind == LibraryKind::Mission) {
        EXPECT_TRUE(d.export_pattern.empty());
        for (const MissionPictureDescription& p : kMissionPictureKinds) {
            EXPECT_TRUE(p.export_pattern.ends_with("_{number}")) << p.export_pattern;
            EXPECT_TRUE(contains(upper(p.export_pattern), upper(p.type_text))) << p.export_pattern;
        }
    } else {
        EXPECT_EQ(d.export_pattern,
                  name + (d.kind == LibraryKind::Ship ? "_{group}" : "_{group}_{image}"));
    }
}

TEST_P(KindRow, RefusalTextNamesEverySize) {
    const KindDescription& d = GetParam();
    ASSERT_GE(d.size_count, 1u);
    ASSERT_LE(d.size_count, d.sizes.size());
    for (std::size_t i = 0; i < d.size_count; ++i) {
        const PictureSize s = d.sizes[i];
        const std::string spaced = std::to_string(s.width) + " x " + std::to_string(s.height);
        const std::string tight = std::to_string(s.width) + "x" + std::to_string(s.height);
        EXPECT_TRUE(contains(d.import_refusal, spaced) || contains(d.import_refusal, tight))
            << d.import_refusal;
        EXPECT_TRUE(morvex::accepts_import(d.kind, s.width, s.height));
        EXPECT_FALSE(morvex::accepts_import(d.kind, s.width + 1, s.height));
        EXPECT_FALSE(morvex::accepts_import(d.kind, s.width, s.height - 1));
    }
    EXPECT_EQ(morvex::import_error_text(d.kind), d.import_refusal);
    EXPECT_EQ(morvex::import_sizes(d.kind).size(), d.size_count);
}

// Every number a kind takes fits the 16-bit field it is stored in; SHIP numbers are group ids
// that identify names SHIP; the suggestion after the floor is a number the kind takes.
TEST_P(KindRow, NumbersLieInsideTheStoredIds) {
    const KindDescription& d = GetParam();
    const NumberRange& n = d.numbers;
    EXPECT_GE(n.first, 0);
    EXPECT_LE(n.last, 65535);
    EXPECT_LT(n.first, n.last);
    EXPECT_GE(n.step, 1);
    EXPECT_EQ((n.last - n.first) % n.step, 0);
    EXPECT_TRUE(n.accepts(n.first));
    EXPECT_TRUE(n.accepts(n.last));
    EXPECT_FALSE(n.accepts(n.last + n.step));
    EXPECT_LE(d.group_id, d.last_group_id);
    if (d.kind == LibraryKind::Ship) {
        EXPECT_EQ(d.number_field, "group id");
        EXPECT_GE(n.first, d.group_id);
        EXPECT_LE(n.last, d.last_group_id);
        EXPECT_EQ(n.first, kShipGroupBase + 1);
    } else {
        EXPECT_EQ(d.number_field, "image id");
        EXPECT_EQ(d.group_id, d.last_group_id);
    }
    if (d.kind != LibraryKind::Mission) {
        EXPECT_TRUE(n.accepts(n.suggested(n.floor)));
        EXPECT_TRUE(d.number_name.starts_with(d.cli_name)) << d.number_name;
        const std::optional<morvex::AddNumbers> add = morvex::add_numbers(d.kind, d.sizes[0].width);
        ASSERT_TRUE(add);
        EXPECT_EQ(add->first, n.first);
        EXPECT_EQ(add->last, n.last);
        EXPECT_EQ(add->step, n.step);
        EXPECT_EQ(add->what, d.number_name);
        EXPECT_EQ(add->stored, d.number_field);
    }
}

// Two-byte kinds show list icons through a mask and export with the grey level decoder;
// row-run kinds have no mask.
TEST_P(KindRow, EncodingDecidesMaskAndDecoder) {
    const KindDescription& d = GetParam();
    const bool twoByte = d.encoding == PictureEncoding::TwoByte;
    EXPECT_EQ(d.list_mask != 0, twoByte);
    EXPECT_EQ(morvex::export_decoder(d.kind) == morvex::ExportDecoder::TwoByteGreyLevel, twoByte);
    EXPECT_EQ(created_group_id(d.kind).has_value(), d.creates_group);
}

TEST_P(KindRow, ExportNameStartsWithThePrefix) {
    const KindDescription& d = GetParam();
    ImageRecord record;
    record.group_id = d.group_id;
    record.image_id = std::uint16_t(d.kind == LibraryKind::Mission ? 2005 : 4700);
    record.block_width = std::uint32_t(d.sizes[0].width);
    record.block_height = std::uint32_t(d.sizes[0].height);
    const std::optional<std::string> name = morvex::export_name(d.kind, record);
    ASSERT_TRUE(name);
    const std::string_view pattern =
        d.kind == LibraryKind::Mission ? kMissionPictureKinds[0].export_pattern : d.export_pattern;
    const std::string_view prefix = pattern.substr(0, pattern.find('{'));
    EXPECT_TRUE(name->starts_with(prefix)) << *name;
    EXPECT_TRUE(name->ends_with(".bmp")) << *name;
}

// A new, empty library of the kind is that kind and no other; with its kind code cleared, only
// the kinds that trust the first group id still know it.
TEST_P(KindRow, IdentifyRoundTrips) {
    const KindDescription& d = GetParam();
    testing::ScratchFolder folder;
    const std::string path = folder.file("NEW.DAT");
    ASSERT_TRUE(create_empty_library(d.kind, path));
    for (const KindDescription& other : kLibraryKinds) {
        EXPECT_EQ(identify_kind(other.kind, path), other.kind == d.kind) << other.cli_name;
    }
    testing::Bytes bytes = testing::read_bytes(path);
    bytes[22] = 0;  // the kind code
    testing::write_bytes(path, bytes);
    EXPECT_EQ(identify_kind(d.kind, path), d.identified_by_group && d.creates_group);
}

INSTANTIATE_TEST_SUITE_P(Table, KindRow, ::testing::ValuesIn(kLibraryKinds), rowName);

// The names the patterns give, as the game's modders know them; a BATTLE/MISSION picture of
// none of the three widths has none.
TEST(ExportName, PatternsGiveTheKnownNames) {
    struct Case {
        LibraryKind kind;
        int group_id;
        int image_id;
        int width;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {LibraryKind::Hull, 26000, 4700, 32, "hull_26000_4700.bmp"},
        {LibraryKind::Map, 14800, 17500, 16, "map_14800_17500.bmp"},
        {LibraryKind::Ship, 20001, 1, 180, "ship_20001.bmp"},
        {LibraryKind::Mission, 15210, 2005, 510, "BATTLE_5.bmp"},
        {LibraryKind::Mission, 15210, 4, 260, "MISSION_3.bmp"},
        {LibraryKind::Mission, 15210, 1003, 100, "sMISSION_3.bmp"},
        {LibraryKind::Mission, 15210, 7, 300, std::nullopt},
    };
    for (const Case& c : cases) {
        ImageRecord record;
        record.group_id = std::uint16_t(c.group_id);
        record.image_id = std::uint16_t(c.image_id);
        record.block_width = std::uint32_t(c.width);
        record.block_height = 75;
        EXPECT_EQ(export_name(c.kind, record), c.name) << c.image_id;
    }
}

TEST(KindTable, KindsAreInCodeOrderWithGroupRangesApart) {
    for (std::size_t i = 0; i < kLibraryKinds.size(); ++i) {
        EXPECT_EQ(kLibraryKinds[i].code, int(i) + 1);
        EXPECT_EQ(int(kLibraryKinds[i].kind), kLibraryKinds[i].code);
        for (std::size_t j = i + 1; j < kLibraryKinds.size(); ++j) {
            const KindDescription& a = kLibraryKinds[i];
            const KindDescription& b = kLibraryKinds[j];
            EXPECT_TRUE(a.last_group_id < b.group_id || b.last_group_id < a.group_id)
                << a.cli_name << " " << b.cli_name;
        }
    }
    EXPECT_EQ(kHullListMask, describe(LibraryKind::Hull).list_mask);
    EXPECT_EQ(kMapListMask, describe(LibraryKind::Map).list_mask);
}

// The sub-kinds sit in their enum's order, own id ranges apart, and their sizes are the ones
// the BATTLE/MISSION row takes.
TEST(KindTable, MissionPicturesFitTheMissionRow) {
    const KindDescription& mission = describe(LibraryKind::Mission);
    ASSERT_EQ(mission.size_count, kMissionPictureKinds.size());
    for (std::size_t i = 0; i < kMissionPictureKinds.size(); ++i) {
        const MissionPictureDescription& p = kMissionPictureKinds[i];
        EXPECT_EQ(std::size_t(p.kind), i);
        EXPECT_EQ(&mission_pictures::info(p.kind), &p);
        EXPECT_EQ(mission.sizes[i].width, p.width);
        EXPECT_EQ(mission.sizes[i].height, p.height);
        EXPECT_GE(p.highest_number(), 0);
        EXPECT_LE(p.highest_number(), mission.numbers.last);
        EXPECT_TRUE(p.number_name.starts_with(p.name)) << p.number_name;
        EXPECT_LE(p.icon.x + p.icon.width, mission_pictures::kIconSide);
        EXPECT_LE(p.icon.y + p.icon.height, mission_pictures::kIconSide);
        for (std::size_t j = i + 1; j < kMissionPictureKinds.size(); ++j) {
            const MissionPictureDescription& q = kMissionPictureKinds[j];
            EXPECT_TRUE(p.last_id < q.first_id || q.last_id < p.first_id);
            EXPECT_NE(p.width, q.width);
            EXPECT_NE(p.type_text.front(), q.type_text.front());
        }
    }
}

// The numbers Add and a rename take, and the one Add suggests after a Refresh met `largest`.
struct NumberCase {
    LibraryKind kind;
    int number;
    bool taken;
    int suggestedAfter;  // when `number` is the largest met
};

class KindNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(KindNumbers, TakenAndSuggested) {
    const NumberCase& c = GetParam();
    const NumberRange& n = describe(c.kind).numbers;
    EXPECT_EQ(n.accepts(c.number), c.taken);
    EXPECT_EQ(n.suggested(c.number), c.suggestedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    HullMap, KindNumbers,
    ::testing::Values(NumberCase{LibraryKind::Hull, 0, true, 4700},
                      NumberCase{LibraryKind::Hull, 4200, true, 4700},  // below the floor
                      NumberCase{LibraryKind::Hull, 4600, true, 4700},
                      NumberCase{LibraryKind::Hull, 4700, true, 4800},
                      NumberCase{LibraryKind::Hull, 5000, true, 5100},
                      NumberCase{LibraryKind::Hull, 4650, false, 4750},  // not a multiple
                      NumberCase{LibraryKind::Hull, 4750, false, 4850},
                      NumberCase{LibraryKind::Hull, 65500, true, 65500},  // the top
                      NumberCase{LibraryKind::Hull, 65600, false, 65500},
                      NumberCase{LibraryKind::Hull, 65535, false, 65500},
                      NumberCase{LibraryKind::Hull, -100, false, 4700},
                      NumberCase{LibraryKind::Hull, 1, false, 4700},
                      NumberCase{LibraryKind::Map, 0, true, 17500},
                      NumberCase{LibraryKind::Map, 17400, true, 17500},
                      NumberCase{LibraryKind::Map, 20000, true, 20100}));

INSTANTIATE_TEST_SUITE_P(
    Ship, KindNumbers,
    ::testing::Values(NumberCase{LibraryKind::Ship, 0, false, 20001},  // no picture yet
                      NumberCase{LibraryKind::Ship, 20000, false, 20001},
                      NumberCase{LibraryKind::Ship, 20001, true, 20002},
                      NumberCase{LibraryKind::Ship, 20100, true, 20101},
                      NumberCase{LibraryKind::Ship, 20253, true, 20254},
                      NumberCase{LibraryKind::Ship, 20254, true, 20254},
                      NumberCase{LibraryKind::Ship, 20255, false, 20254},
                      NumberCase{LibraryKind::Ship, 20900, false, 20254},  // a game library
                      NumberCase{LibraryKind::Ship, -1, false, 20001}));

}  // namespace
}  // namespace morvex
