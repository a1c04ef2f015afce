// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace morvex::cli {

namespace {

bool standard_error_is_a_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

constexpr auto kEvery = std::chrono::milliseconds(100);

}  // namespace

std::string with_thousands(long long number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
    // 1234,567 at 4, then 1,234,567 at 1. Stopping at 0 keeps 100 free of a leading comma.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(std::size_t(at), ",");
    }
    return number < 0 ? "-" + digits : digits;
}

ProgressLine::ProgressLine(std::ostream& err, std::string command, std::string things)
    : err_(err),
      command_(std::move(command)),
      things_(std::move(things)),
      terminal_(&err == &std::cerr && standard_error_is_a_terminal()) {}

ProgressLine::~ProgressLine() {
    clear();
}

void ProgressLine::show(int done, int total) {
    if (!terminal_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // A width of 0 means that the line is empty, so the first call draws at once; done == total
    // passes too, whatever the time.
    if (done < total && width_ != 0 && now - last_ < kEvery) {
        return;
    }
    last_ = now;
    std::string line =
        command_ + ": " + with_thousands(done) + " of " + with_thousands(total) + " " + things_;
    const std::size_t width = line.size();
    // Blanks cover the rest of a longer earlier line, which '\r' alone would leave standing.
    if (width < width_) {
        line.append(width_ - width, ' ');
    }
    width_ = std::max(width_, width);
    err_ << '\r' << line << std::flush;
}

void ProgressLine::clear() {
    if (!terminal_ || width_ == 0) {
        return;
    }
    err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    // Makes the destructor's clear() do nothing after an explicit one.
    width_ = 0;
}

}  // namespace morvex::cli
