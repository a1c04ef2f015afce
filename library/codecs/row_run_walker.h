// SPDX-License-Identifier: GPL-3.0-or-later
// The walk through row-run pixel data shared by the decoders of the row-run formats (23 and 7).
//
// The data is rows from the top: each row an op count N (0 ends the data) and N ops. What an op
// byte means differs between the formats, so each decoder hands the walk a function of the op
// byte that calls back the walk's ops:
//   skip(n)      n pixels left as they are;
//   run(n)       n pixels of two bytes each (alpha, index);
//   byte_run(n)  n pixels of one byte each (index);
//   end_row(p)   the row ends here and the walk goes on at position p (damaged data);
//   next_op()    takes the next byte of the row as part of this op.
// The walk keeps every read inside the data, draws only the pixels that fall inside the picture
// (a pixel cut short by the end of the data is not drawn), and hands each run's visible pixels
// to the decoder's drawing functions in one call:
//   draw.run(row, x, bytes, n)       bytes[2k] the alpha, bytes[2k + 1] the index of pixel k;
//   draw.byte_run(row, x, bytes, n)  bytes[k] the index of pixel k.
// Everything is a template so that the compiler sees the decoder's ops and drawing inline.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace morvex {

template <typename Draw>
class RowRunWalk {
  public:
    RowRunWalk(std::span<const std::uint8_t> data, int width, int height, Draw& draw)
        : data_(data.data()), size_(data.size()), width_(width), height_(height), draw_(draw) {}

    // Walks the whole data, calling op(*this, byte) for each op byte. Returns whether exactly
    // `height` op counts and the final 0 were read.
    template <typename Op>
    bool walk(const Op& op) {
        row_ = -1;
        while (pos_ < size_) {
            ++row_;
            ops_left_ = data_[pos_++];
            if (ops_left_ == 0) {
                break;
            }
            x_ = 0;
            while (ops_left_ > 0 && pos_ < size_) {
                --ops_left_;
                op(*this, data_[pos_++]);
            }
        }
        return row_ == height_;
    }

    void skip(int n) { x_ += n; }
    void run(int n) { pixels<2>(n); }
    void byte_run(int n) { pixels<1>(n); }

    // Ends the row; the next op count is read at `position` (at most the data's size).
    void end_row(std::size_t position) {
        ops_left_ = 0;
        pos_ = std::min(position, size_);
    }

    // The next byte of the row, counted as one of its ops; none at the end of the row's ops or
    // of the data.
    std::optional<std::uint8_t> next_op() {
        if (ops_left_ <= 0 || pos_ >= size_) {
            return std::nullopt;
        }
        --ops_left_;
        return data_[pos_++];
    }

    // The ops of the row after this one.
    int ops_left() const { return ops_left_; }

    // Where the walk reads next, within `data()`.
    std::size_t position() const { return pos_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    template <std::size_t stride>
    void pixels(int count) {
        const std::size_t whole =
            std::min<std::size_t>(std::size_t(count), (size_ - pos_) / stride);
        if (row_ < height_ && x_ < width_) {
            const int n = std::min(int(whole), width_ - x_);
            if (n > 0) {
                if constexpr (stride == 2) {
                    draw_.run(row_, x_, data_ + pos_, n);
                } else {
                    draw_.byte_run(row_, x_, data_ + pos_, n);
                }
            }
        }
        x_ += count;
        pos_ = std::min(size_, pos_ + std::size_t(count) * stride);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    int width_;
    int height_;
    Draw& draw_;
    std::size_t pos_ = 0;
    int row_ = -1;
    int x_ = 0;
    int ops_left_ = 0;
};

// Walks `data` of a width x height picture with the format's op function and the decoder's
// drawing; returns whether the data described every row.
template <typename Draw, typename Op>
bool walk_row_runs(std::span<const std::uint8_t> data, int width, int height, Draw& draw,
                   const Op& op) {
    RowRunWalk<Draw> walk(data, width, height, draw);
    return walk.walk(op);
}

}  // namespace morvex
