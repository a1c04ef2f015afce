// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: reading and writing the icon rectangle at the end of a ship list line. The
// input starts with a rectangle (four signed 32-bit numbers); the rest is the line.
#include <string>
#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "fuzz/input_reader.h"
#include "rectangles/shiplist_line.h"

namespace morvex::fuzz {
namespace {

std::int32_t number(InputReader& in) {
    const std::uint32_t low = in.u16();
    return std::int32_t(low | (std::uint32_t(in.u16()) << 16));
}

}  // namespace

void shiplist_line_input(Input data) {
    InputReader in(data);
    const sigilmark::IconRect rect{number(in), number(in), number(in), number(in)};
    const Input rest = in.rest();
    const std::string_view line(reinterpret_cast<const char*>(rest.data()), rest.size());

    const Result<sigilmark::IconRect> old_rect = sigilmark::read_icon_rect(line);
    expect(old_rect.ok() || !old_rect.error().empty());
    expect(sigilmark::rectangle_tail(line).size() <= sigilmark::kMaxTailLength);

    // Whatever the line held, the rectangle written into it is the rectangle read from it, and
    // the text before its tail is kept.
    const std::string written = sigilmark::line_with_rect(line, rect);
    const Result<sigilmark::IconRect> read_back = sigilmark::read_icon_rect(written);
    expect(read_back.ok() && *read_back == rect);
    if (const auto start = sigilmark::tail_start(line)) {
        expect(written.compare(0, *start, line.substr(0, *start)) == 0);
    }
    // The line's ending (carriage returns, an empty last field) is kept as it was.
    const std::string_view ending = line.substr(sigilmark::body_length(line));
    expect(written.size() >= ending.size() &&
           written.compare(written.size() - ending.size(), ending.size(), ending) == 0);
    if (old_rect) {
        expect(sigilmark::read_icon_rect(sigilmark::line_with_rect(line, *old_rect)).ok());
    }
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::shiplist_line_input)
