// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of long work on a terminal: "export: 4,200 of 10,000 pictures", rewritten in place
// on one line of err, and wiped when the work ends. Nothing at all is written when err is not
// the standard error stream of a terminal (a file, a pipe, a test's string stream), so scripts
// see exactly the lines the command prints.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace morvex::cli {

class ProgressLine {
  public:
    // "export", "pictures": the command's name and what it counts.
    ProgressLine(std::ostream& err, std::string command, std::string things);
    ~ProgressLine();  // wipes the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows done of total, at most ten times a second (and always the last).
    void show(int done, int total);
    // Wipes the line, before the command prints its own lines.
    void clear();

    bool shown() const { return terminal_; }

  private:
    std::ostream& err_;
    std::string command_;
    std::string things_;
    bool terminal_ = false;
    std::size_t width_ = 0;  // of the line on the terminal
    std::chrono::steady_clock::time_point last_{};
};

// 4200 -> "4,200".
std::string with_thousands(long long number);

}  // namespace morvex::cli
