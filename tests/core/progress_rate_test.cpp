#include "core/progress_rate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace zk {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = ProgressRate::Clock;

const Clock::time_point kStart{};

// The estimate after looks five times a second at a bar of `max` that
// moves by `per_second` for `lasting`.
std::optional<ProgressRate::Estimate> After(milliseconds lasting, std::int64_t per_second,
                                            std::int64_t max) {
  ProgressRate rate;
  for (milliseconds at{0}; at <= lasting; at += milliseconds(200))
    rate.Look(kStart + at, per_second * at.count() / 1000, max);
  return rate.Current();
}

TEST(ProgressRateTest, AnEstimateOnlyOnceTheWorkHasGoneOnAWhile) {
  EXPECT_FALSE(After(milliseconds(2800), 1000, 100000));
  const std::optional<ProgressRate::Estimate> estimate = After(seconds(4), 1000, 100000);
  ASSERT_TRUE(estimate);
  EXPECT_DOUBLE_EQ(estimate->units_per_second, 1000);
  EXPECT_EQ(estimate->left, seconds(96));
  // A bar that stands says nothing of the time left.
  EXPECT_FALSE(After(seconds(5), 0, 100000));
}

// The rate follows the recent work: a pass that starts again (the bar goes
// back, or gets another maximum) begins a new estimate, and after a change
// of pace the old pace fades out of it.
TEST(ProgressRateTest, ANewPassBeginsAnewAndTheRateFollowsThePace) {
  ProgressRate rate;
  milliseconds at{0};
  std::int64_t position = 0;
  const auto run = [&](milliseconds lasting, std::int64_t per_look, std::int64_t max) {
    for (const milliseconds end = at + lasting; at < end; at += milliseconds(200)) {
      rate.Look(kStart + at, position, max);
      position += per_look;
    }
  };
  run(seconds(5), 100, 1'000'000);
  ASSERT_TRUE(rate.Current());
  position = 0;
  run(seconds(2), 100, 1'000'000);
  EXPECT_FALSE(rate.Current());  // back to the start: a new pass
  run(seconds(20), 10, 1'000'000);
  ASSERT_TRUE(rate.Current());
  EXPECT_NEAR(rate.Current()->units_per_second, 50, 1);
  run(seconds(2), 10, 2'000'000);
  EXPECT_FALSE(rate.Current());  // another maximum: another piece of work
}

TEST(ProgressRateTest, TheEstimateAsALineShowsIt) {
  struct Case {
    double units_per_second;
    std::int64_t left;
    bool counts_bytes;
    std::string text;
  };
  const Case cases[] = {
      {123'456.7, 42, true, "12.3 MB/秒、残り0:42"},
      {12'345'678.0, 3723, true, "1,234.6 MB/秒、残り1:02:03"},
      {5.0, 605, false, "残り10:05"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EstimateText({c.units_per_second, seconds(c.left)}, c.counts_bytes), c.text);
}

}  // namespace
}  // namespace zk
