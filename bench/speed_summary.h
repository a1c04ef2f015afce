// SPDX-License-Identifier: GPL-3.0-or-later
// A console reporter that also remembers the time per iteration of every repetition of every
// benchmark and, at the end, prints each measured operation against its floor: the ratio as the
// median and the spread (lowest to highest) over the repetitions, and whether it met its target.
//
// A target counts as met only when the whole spread is within it. Repetition i of an operation
// is paired with repetition i of its floor; run with --benchmark_enable_random_interleaving=true
// so that the two were measured close in time, under the same load.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The median and the lowest and highest of a set of figures.
struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

inline Spread spread_of(std::vector<double> values) {
    Spread s;
    if (values.empty()) {
        return s;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.lowest = values.front();
    s.highest = values.back();
    return s;
}

class SpeedSummary : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            // CPU time: the machines these run on are often busy with other work.
            const double ns = run.cpu_accumulated_time * 1e9 / double(run.iterations);
            ns_[run.benchmark_name()].push_back(ns);  // in the order the repetitions ran
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time per iteration of every repetition of a benchmark of this run, in the order they
    // ran; empty if it did not run.
    const std::vector<double>& repetitions(const std::string& name) const {
        static const std::vector<double> none;
        const auto at = ns_.find(name);
        return at == ns_.end() ? none : at->second;
    }

    // The median, lowest and highest time per iteration of a benchmark, if it ran.
    std::optional<Spread> spread(const std::string& name) const {
        const std::vector<double>& r = repetitions(name);
        return r.empty() ? std::nullopt : std::optional<Spread>(spread_of(r));
    }

    // The median time per iteration of a benchmark, if it ran.
    std::optional<double> nanoseconds(const std::string& name) const {
        const std::optional<Spread> s = spread(name);
        return s ? std::optional<double>(s->median) : std::nullopt;
    }

    // The ratios of repetition i of `name` to repetition i of `floor`, as many as both ran.
    std::vector<double> ratios(const std::string& name, const std::string& floor) const {
        const std::vector<double>& t = repetitions(name);
        const std::vector<double>& f = repetitions(floor);
        std::vector<double> r;
        for (std::size_t i = 0; i < std::min(t.size(), f.size()); ++i) {
            r.push_back(t[i] / f[i]);
        }
        return r;
    }

    // Prints the table; returns how many comparisons missed their target.
    int print(const std::vector<Comparison>& comparisons) const {
        int missed = 0;
        std::printf("\n%-40s %12s %12s %7s %16s %7s\n", "operation (median of repetitions)", "ns",
                    "floor ns", "ratio", "ratio spread", "target");
        for (const Comparison& c : comparisons) {
            const std::vector<double> r = ratios(c.name, c.floor);
            if (r.empty()) {
                continue;  // filtered out of this run
            }
            const double t = *nanoseconds(c.name);
            const double f = *nanoseconds(c.floor);
            const Spread ratio = spread_of(r);
            char range[40];
            std::snprintf(range, sizeof range, "%.2f to %.2f", ratio.lowest, ratio.highest);
            if (c.target <= 0) {
                std::printf("%-40s %12.0f %12.0f %7.2f %16s %7s\n", c.name.c_str(), t, f,
                            ratio.median, range, "-");
                continue;
            }
            const bool met = ratio.highest <= c.target;
            missed += met ? 0 : 1;
            std::printf("%-40s %12.0f %12.0f %7.2f %16s %6.3gx %s\n", c.name.c_str(), t, f,
                        ratio.median, range, c.target, met ? "met" : "MISSED");
        }
        return missed;
    }

  private:
    std::map<std::string, std::vector<double>> ns_;
};

}  // namespace morvex::bench
