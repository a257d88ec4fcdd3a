#pragma once

// The report of every benchmark here: Google Benchmark's own console table,
// then each figure as a ratio to a baseline measured in the same run, then
// the targets set on those ratios. Absolute figures move by 5 to 10 % from
// run to run on a shared machine, and both sides of a ratio move together;
// a target on an absolute figure would measure the machine, not the program.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zk::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // What a ratio compares. Speed: a figure's bytes per second over its
  // baseline's, higher is faster. Time: a figure's real time per iteration
  // as a multiple of its baseline's, higher is slower.
  enum class Kind { Speed, Time };

  // Colours on a terminal only, as the library's own reporter chooses by
  // default: a report kept in a file stays readable.
  explicit RatioReporter(Kind kind)
      : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), kind_(kind) {}

  // A benchmark without a baseline is shown without a ratio. The table lists
  // the benchmarks in the order their baselines were set, also when
  // --benchmark_enable_random_interleaving ran them in another.
  void SetBaseline(const std::string& name, const std::string& baseline) {
    if (!baseline_.contains(name)) rank_[name] = rank_.size();
    baseline_[name] = baseline;
  }

  // With --benchmark_repetitions, the median of the repetitions; 0 for a
  // benchmark that did not run (filtered out, or failed).
  double Speed(const std::string& name) const { return Median(speeds_, name); }
  double Seconds(const std::string& name) const { return Median(seconds_, name); }
  // `name`'s figure against `base`'s in the reporter's kind; 0 when either
  // did not run.
  double Ratio(const std::string& name, const std::string& base) const {
    const double a = kind_ == Kind::Speed ? Speed(name) : Seconds(name);
    const double b = kind_ == Kind::Speed ? Speed(base) : Seconds(base);
    return a > 0 && b > 0 ? a / b : 0.0;
  }
  // The benchmarks that ran.
  const std::vector<std::string>& Names() const { return order_; }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string& name = run.run_name.function_name;
      if (!seconds_.contains(name)) order_.push_back(name);
      seconds_[name].push_back(run.GetAdjustedRealTime() /
                               benchmark::GetTimeUnitMultiplier(run.time_unit));
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) speeds_[name].push_back(it->second.value);
    }
  }

  // The ratio table. GB/s count 10^9 bytes; the table above counts 2^30.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::stable_sort(order_.begin(), order_.end(),
                     [this](const auto& a, const auto& b) { return Rank(a) < Rank(b); });
    const bool speed = kind_ == Kind::Speed;
    std::printf("\n%-36s %9s %7s  %s\n", "benchmark", speed ? "GB/s" : "seconds",
                speed ? "ratio" : "x time", "baseline");
    for (const std::string& name : order_) {
      std::printf("%-36s %9.3f ", name.c_str(), speed ? Speed(name) / 1e9 : Seconds(name));
      auto it = baseline_.find(name);
      if (it == baseline_.end()) {
        std::printf("\n");
        continue;
      }
      const double ratio = Ratio(name, it->second);
      if (ratio > 0)
        std::printf("%7.3f  %s\n", ratio, it->second.c_str());
      else
        std::printf("%7s  %s (not run)\n", "-", it->second.c_str());
    }
  }

 private:
  std::size_t Rank(const std::string& name) const {
    auto it = rank_.find(name);
    return it == rank_.end() ? rank_.size() : it->second;
  }

  static double Median(const std::map<std::string, std::vector<double>>& values,
                       const std::string& name) {
    auto it = values.find(name);
    if (it == values.end() || it->second.empty()) return 0.0;
    std::vector<double> sorted = it->second;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }

  Kind kind_;
  std::map<std::string, std::string> baseline_;
  std::map<std::string, std::size_t> rank_;
  std::map<std::string, std::vector<double>> speeds_;
  std::map<std::string, std::vector<double>> seconds_;
  std::vector<std::string> order_;
};

// One line under "Targets": a ratio (0: not run), the goal, and whether it
// is met.
enum class Goal { AtLeast, AtMost };

inline void PrintTarget(const char* what, double ratio, Goal goal, double limit) {
  if (ratio <= 0) {
    std::printf("%-44s %7s  (not run)\n", what, "-");
    return;
  }
  const bool met = goal == Goal::AtLeast ? ratio >= limit : ratio <= limit;
  std::printf("%-44s %7.3f  (goal %s %.2f: %s)\n", what, ratio,
              goal == Goal::AtLeast ? ">=" : "<=", limit, met ? "met" : "NOT met");
}

}  // namespace zk::bench
