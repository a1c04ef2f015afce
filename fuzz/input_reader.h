// SPDX-License-Identifier: GPL-3.0-or-later
// Takes numbers off the front of a fuzz input, so one input can carry a width, a height or a
// palette before the bytes under test. Past the end every number reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "library/pixels/colour.h"

namespace morvex::fuzz {

class InputReader {
  public:
    explicit InputReader(Input data) : data_(data) {}

    std::uint8_t byte() {
        if (position_ >= data_.size()) {
            return 0;
        }
        return data_[position_++];
    }
    std::uint16_t u16() { return std::uint16_t(byte() | (byte() << 8)); }
    std::int16_t i16() { return std::int16_t(u16()); }

    // count palette entries of 3 bytes (red, green, blue).
    Palette palette(std::size_t count) {
        Palette p;
        p.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t r = byte();
            const std::uint8_t g = byte();
            const std::uint8_t b = byte();
            p.push_back(make_colour(r, g, b));
        }
        return p;
    }

    // The next bytes up to (not including) the next 0 byte, or to the end; the 0 is skipped.
    std::string_view text_until_zero() {
        const std::size_t start = position_;
        while (position_ < data_.size() && data_[position_] != 0) {
            ++position_;
        }
        const std::string_view text(reinterpret_cast<const char*>(data_.data()) + start,
                                    position_ - start);
        if (position_ < data_.size()) {
            ++position_;
        }
        return text;
    }

    Input rest() const { return data_.subspan(position_); }

  private:
    Input data_;
    std::size_t position_ = 0;
};

}  // namespace morvex::fuzz
