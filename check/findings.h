// SPDX-License-Identifier: GPL-3.0-or-later
// What a game folder check found: one line each, then a summary.
//
//   error: resdata.txt:7: The game stops reading at the empty line 7
//   warning: Resdata\SHIPDEMO.DAT: 3 pictures are partly transparent in the game
//   note: Resdata\SHIP.DAT: Resdata\MOD.DAT overrides number 20005 of Resdata\SHIP.DAT
//   1 errors, 1 warnings
//
// FILE is relative to the game folder, written as resdata.txt names it. Notes are not counted.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvex::check {

enum class Severity { Error, Warning, Note };

struct Finding {
    Severity severity = Severity::Error;
    std::string file;
    std::optional<int> line;  // 1-based
    std::string text;
};

class Findings {
  public:
    void error(std::string file, std::string text, std::optional<int> line = std::nullopt);
    void warning(std::string file, std::string text, std::optional<int> line = std::nullopt);
    void note(std::string file, std::string text, std::optional<int> line = std::nullopt);

    const std::vector<Finding>& all() const { return all_; }
    int errors() const;
    int warnings() const;

    // Every finding on a line of its own, then "N errors, M warnings"; each line ends in "\n".
    std::string report() const;

  private:
    std::vector<Finding> all_;
};

// "error: resdata.txt:7: The game stops reading at the empty line 7". Control characters in
// the file or the text are shown escaped ("\r"), so the line is one printable line.
std::string format_finding(const Finding& finding);

}  // namespace morvex::check
