// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds table holds together: each kind's texts agree with its command-line name, its
// numbers lie inside the ids it is stored under, its rules come back through the functions that
// read the table, and a library created of each kind is identified as that kind alone.
#include "library/library_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "library/container.h"
#include "library/dat_records.h"
#include "library/library_kind.h"
#include "library/mission_picture_kinds.h"
#include "library/picture_rules.h"
#include "library/two_byte_codec.h"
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
    return std::string(info.param.cliName);
}

TEST_P(KindRow, CodeAndNameLeadBackToTheKind) {
    const KindDescription& d = GetParam();
    EXPECT_EQ(&describe(d.kind), &kLibraryKinds[std::size_t(d.code - 1)]);
    EXPECT_EQ(kind_code(d.kind), d.code);
    EXPECT_EQ(kind_from_code(d.code), d.kind);
    EXPECT_EQ(kind_name(d.kind), d.cliName);
    EXPECT_EQ(kind_from_name(d.cliName), d.kind);
    EXPECT_EQ(kind_from_name(upper(d.cliName)), std::nullopt);
}

// HULL, MAP, SHIP: "Output\hull_", "HULL (", "HULL library", "HULLs  (hull*.dat)", "HULL*.dat".
// BATTLE/MISSION names its pictures by their own kind and is "BATTLE/MISSION" to the user.
TEST_P(KindRow, TextsAgreeWithTheName) {
    const KindDescription& d = GetParam();
    const std::string name(d.cliName);
    const std::string big = upper(d.cliName);
    EXPECT_EQ(d.captionPrefix, big + " (");
    EXPECT_TRUE(d.chooserText.ends_with(big + " library")) << d.chooserText;
    EXPECT_TRUE(d.filterText.starts_with(d.chooserText.substr(0, d.chooserText.find(' '))))
        << d.filterText;
    EXPECT_TRUE(contains(d.filterText, "(" + name.substr(0, 3)) ||
                contains(d.filterText, "/" + name.substr(0, 3)))
        << d.filterText;
    EXPECT_TRUE(d.filterPattern.starts_with(big.substr(0, 3))) << d.filterPattern;
    if (d.kind == LibraryKind::Mission) {
        EXPECT_TRUE(d.exportPrefix.empty());
        for (const MissionPictureDescription& p : kMissionPictureKinds) {
            EXPECT_TRUE(p.exportPrefix.starts_with("Output\\")) << p.exportPrefix;
            EXPECT_TRUE(p.exportPrefix.ends_with("_")) << p.exportPrefix;
            EXPECT_TRUE(contains(upper(p.exportPrefix), upper(p.typeText))) << p.exportPrefix;
        }
    } else {
        EXPECT_EQ(d.exportPrefix, "Output\\" + name + "_");
    }
}

TEST_P(KindRow, RefusalTextNamesEverySize) {
    const KindDescription& d = GetParam();
    ASSERT_GE(d.sizeCount, 1u);
    ASSERT_LE(d.sizeCount, d.sizes.size());
    for (std::size_t i = 0; i < d.sizeCount; ++i) {
        const PictureSize s = d.sizes[i];
        const std::string spaced = std::to_string(s.width) + " x " + std::to_string(s.height);
        const std::string tight = std::to_string(s.width) + "x" + std::to_string(s.height);
        EXPECT_TRUE(contains(d.importRefusal, spaced) || contains(d.importRefusal, tight))
            << d.importRefusal;
        EXPECT_TRUE(picture_rules::acceptsImport(d.kind, s.width, s.height));
        EXPECT_FALSE(picture_rules::acceptsImport(d.kind, s.width + 1, s.height));
        EXPECT_FALSE(picture_rules::acceptsImport(d.kind, s.width, s.height - 1));
    }
    EXPECT_EQ(picture_rules::importErrorText(d.kind), d.importRefusal);
    EXPECT_EQ(picture_rules::importSizes(d.kind).size(), d.sizeCount);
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
    EXPECT_LE(d.groupId, d.lastGroupId);
    if (d.kind == LibraryKind::Ship) {
        EXPECT_EQ(d.numberField, "group id");
        EXPECT_GE(n.first, d.groupId);
        EXPECT_LE(n.last, d.lastGroupId);
        EXPECT_EQ(n.first, kShipGroupBase + 1);
    } else {
        EXPECT_EQ(d.numberField, "image id");
        EXPECT_EQ(d.groupId, d.lastGroupId);
    }
    if (d.kind != LibraryKind::Mission) {
        EXPECT_TRUE(n.accepts(n.suggested(n.floor)));
        EXPECT_TRUE(d.numberName.starts_with(d.cliName)) << d.numberName;
        const std::optional<picture_rules::AddNumbers> add =
            picture_rules::addNumbers(d.kind, d.sizes[0].width);
        ASSERT_TRUE(add);
        EXPECT_EQ(add->first, n.first);
        EXPECT_EQ(add->last, n.last);
        EXPECT_EQ(add->step, n.step);
        EXPECT_EQ(add->what, d.numberName);
        EXPECT_EQ(add->stored, d.numberField);
    }
}

// Two-byte kinds show list icons through a mask and export with the grey level decoder;
// row-run kinds have no mask.
TEST_P(KindRow, EncodingDecidesMaskAndDecoder) {
    const KindDescription& d = GetParam();
    const bool twoByte = d.encoding == PictureEncoding::TwoByte;
    EXPECT_EQ(d.listMask != 0, twoByte);
    EXPECT_EQ(
        picture_rules::exportDecoder(d.kind) == picture_rules::ExportDecoder::TwoByteGreyLevel,
        twoByte);
    EXPECT_EQ(created_group_id(d.kind).has_value(), d.createsGroup);
}

TEST_P(KindRow, ExportNameStartsWithThePrefix) {
    const KindDescription& d = GetParam();
    ImageRecord record;
    record.group_id = d.groupId;
    record.image_id = std::uint16_t(d.kind == LibraryKind::Mission ? 2005 : 4700);
    record.block_width = std::uint32_t(d.sizes[0].width);
    record.block_height = std::uint32_t(d.sizes[0].height);
    const std::optional<std::string> name = picture_rules::exportName(d.kind, record);
    ASSERT_TRUE(name);
    const std::string_view prefix =
        d.kind == LibraryKind::Mission ? kMissionPictureKinds[0].exportPrefix : d.exportPrefix;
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
        EXPECT_EQ(identify_kind(other.kind, path), other.kind == d.kind) << other.cliName;
    }
    testing::Bytes bytes = testing::read_bytes(path);
    bytes[22] = 0;  // the kind code
    testing::write_bytes(path, bytes);
    EXPECT_EQ(identify_kind(d.kind, path), d.identifiedByGroup && d.createsGroup);
}

INSTANTIATE_TEST_SUITE_P(Table, KindRow, ::testing::ValuesIn(kLibraryKinds), rowName);

TEST(KindTable, KindsAreInCodeOrderWithGroupRangesApart) {
    for (std::size_t i = 0; i < kLibraryKinds.size(); ++i) {
        EXPECT_EQ(kLibraryKinds[i].code, int(i) + 1);
        EXPECT_EQ(int(kLibraryKinds[i].kind), kLibraryKinds[i].code);
        for (std::size_t j = i + 1; j < kLibraryKinds.size(); ++j) {
            const KindDescription& a = kLibraryKinds[i];
            const KindDescription& b = kLibraryKinds[j];
            EXPECT_TRUE(a.lastGroupId < b.groupId || b.lastGroupId < a.groupId)
                << a.cliName << " " << b.cliName;
        }
    }
    EXPECT_EQ(kHullListMask, describe(LibraryKind::Hull).listMask);
    EXPECT_EQ(kMapListMask, describe(LibraryKind::Map).listMask);
}

// The sub-kinds sit in their enum's order, own id ranges apart, and their sizes are the ones
// the BATTLE/MISSION row takes.
TEST(KindTable, MissionPicturesFitTheMissionRow) {
    const KindDescription& mission = describe(LibraryKind::Mission);
    ASSERT_EQ(mission.sizeCount, kMissionPictureKinds.size());
    for (std::size_t i = 0; i < kMissionPictureKinds.size(); ++i) {
        const MissionPictureDescription& p = kMissionPictureKinds[i];
        EXPECT_EQ(std::size_t(p.kind), i);
        EXPECT_EQ(&mission_pictures::info(p.kind), &p);
        EXPECT_EQ(mission.sizes[i].width, p.width);
        EXPECT_EQ(mission.sizes[i].height, p.height);
        EXPECT_GE(p.highestNumber(), 0);
        EXPECT_LE(p.highestNumber(), mission.numbers.last);
        EXPECT_TRUE(p.numberName.starts_with(p.name)) << p.numberName;
        EXPECT_LE(p.icon.x + p.icon.width, mission_pictures::kIconSide);
        EXPECT_LE(p.icon.y + p.icon.height, mission_pictures::kIconSide);
        for (std::size_t j = i + 1; j < kMissionPictureKinds.size(); ++j) {
            const MissionPictureDescription& q = kMissionPictureKinds[j];
            EXPECT_TRUE(p.lastId < q.firstId || q.lastId < p.firstId);
            EXPECT_NE(p.width, q.width);
            EXPECT_NE(p.typeText.front(), q.typeText.front());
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
