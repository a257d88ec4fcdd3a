#pragma once

// The rate of a run's work and the time it has left, as the status line and
// the command line's bar show them beside the bar: estimated from the
// progress values (Services) as the front end reads them, a few times a
// second. An estimate shows only once the work at hand has gone on for a
// few seconds, when it means something; a short run shows none.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace zk {

class ProgressRate {
 public:
  using Clock = std::chrono::steady_clock;

  // A look at the progress at `now`. A position that goes back or a
  // maximum that changes begins a new piece of work (a run's passes each
  // start the bar again), and so a new estimate.
  void Look(Clock::time_point now, std::int64_t position, std::int64_t max);
  // Forgets the work: the next look begins anew.
  void Reset();

  struct Estimate {
    double units_per_second = 0;  // of the bar: hundreds of bytes, mostly
    std::chrono::seconds left{0};
  };
  // Nothing before the work has gone on for kSettle, or while it stands.
  std::optional<Estimate> Current() const;

  static constexpr std::chrono::seconds kSettle{3};

 private:
  struct Sample {
    Clock::time_point time;
    std::int64_t position;
  };
  // The latest looks, over the last kWindow: the rate of the recent work,
  // which follows a change of pace (a cached stretch, then a cold one)
  // within seconds.
  static constexpr std::chrono::seconds kWindow{10};
  std::deque<Sample> samples_;
  Clock::time_point began_{};
  std::int64_t max_ = -1;
};

// The estimate as a line shows it: "12.3 MB/s, 0:42 left" of a bar that
// counts hundreds of bytes, "0:42 left" of one that counts other things.
std::string EstimateText(const ProgressRate::Estimate& estimate, bool counts_bytes);

}  // namespace zk
