// SPDX-License-Identifier: GPL-3.0-or-later
// A console reporter that also remembers every benchmark's time per iteration and, at the end,
// prints each measured operation against its floor: the ratio and whether it met its target.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvex::bench {

// One line of the summary: `name` measured against `floor`, expected within `target` times
// (0: no target, the ratio is shown for information).
struct Comparison {
    std::string name;
    std::string floor;
    double target;
};

class SpeedSummary : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            // CPU time: the machines these run on are often busy with other work.
            const double ns = run.cpu_accumulated_time * 1e9 / double(run.iterations);
            auto [at, inserted] = ns_.emplace(run.benchmark_name(), ns);
            if (!inserted && ns < at->second) {
                at->second = ns;  // the best of repetitions
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The best time per iteration of a benchmark of this run, if it ran.
    std::optional<double> nanoseconds(const std::string& name) const {
        const auto at = ns_.find(name);
        return at == ns_.end() ? std::nullopt : std::optional<double>(at->second);
    }

    // Prints the table; returns how many comparisons missed their target.
    int print(const std::vector<Comparison>& comparisons) const {
        int missed = 0;
        std::printf("\n%-40s %12s %12s %7s %7s\n", "operation", "ns", "floor ns", "ratio",
                    "target");
        for (const Comparison& c : comparisons) {
            const auto t = ns_.find(c.name);
            const auto f = ns_.find(c.floor);
            if (t == ns_.end() || f == ns_.end()) {
                continue;  // filtered out of this run
            }
            const double ratio = t->second / f->second;
            if (c.target <= 0) {
                std::printf("%-40s %12.0f %12.0f %7.2f %7s\n", c.name.c_str(), t->second, f->second,
                            ratio, "-");
                continue;
            }
            const bool met = ratio <= c.target;
            missed += met ? 0 : 1;
            std::printf("%-40s %12.0f %12.0f %7.2f %6.0fx %s\n", c.name.c_str(), t->second,
                        f->second, ratio, c.target, met ? "" : "MISSED");
        }
        return missed;
    }

  private:
    std::map<std::string, double> ns_;
};

}  // namespace morvex::bench
