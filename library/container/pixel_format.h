// SPDX-License-Identifier: GPL-3.0-or-later
// How an image entry stores its pixels, read from its record: the image format (offset 0), and
// for format 25 the colour count, which is then a marker rather than a palette length.
//
//   24  two-byte pixels (two_byte_codec.h)            HULL, MAP
//   23  row-run with alpha runs (row_run_codec.h)     SHIP, BATTLE/MISSION
//   7   row-run with 7-bit counts (row_run7_codec.h)
//   25  width x height pixels of blue, green, red, alpha; colour count 0 (bgra32_codec.h)
//   25C colour count 1: 5 bytes of LZMA properties, then a raw LZMA stream of format-25 pixels
//   BC3 colour count 2, BC5 colour count 3; colour count 0 with pixel data shorter than
//       width x height x 4 is BC7: blocks of 4 x 4 pixels, 16 bytes a block (block_codecs.h)
//
// Format 25 entries have no palette bytes, whatever their colour count says.
#pragma once

#include <cstdint>
#include <string>

#include "library/container/dat_records.h"
#include "library/kinds/library_kinds.h"

namespace morvex {

enum class PixelFormat { TwoByte, RowRun, RowRun7, Bgra32, Lzma32, Bc3, Bc5, Bc7, Unknown };

// The format of an entry with the record and pixel_bytes bytes of pixel data.
PixelFormat pixel_format(const ImageRecord& record, std::uint64_t pixel_bytes);

// How many palette entries follow the record: the colour count, except 0 for format 25.
std::uint32_t palette_entry_count(const ImageRecord& record);

// The label a window shows beside the number: "24", "23", "7", "25", "25C", "BC3", "BC5",
// "BC7", and the image format's number for an unknown one.
std::string format_label(PixelFormat format, const ImageRecord& record);

// The format the kind's own decoders read: 24 for HULL and MAP, 23 for SHIP and BATTLE/MISSION.
PixelFormat own_format(LibraryKind kind);

}  // namespace morvex
