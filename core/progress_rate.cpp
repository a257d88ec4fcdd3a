/*
 * Estimates speed and time left from a sliding window of progress samples and words both for
 * display. Look takes in the samples, Current derives a rate from the oldest and newest kept, and
 * EstimateText formats the result.
 */
#include "core/progress_rate.h"

#include <cmath>
#include <cstdio>

#include "core/text.h"
#include "system/translate.h"

namespace zk {

void ProgressRate::Look(Clock::time_point now, std::int64_t position, std::int64_t max) {
  // A new maximum or a position that falls back means other work; samples from before would
  // distort the rate.
  if (max != max_ || (!samples_.empty() && position < samples_.back().position)) {
    samples_.clear();
    began_ = now;
    max_ = max;
  }
  // The oldest sample goes only once the second is kWindow old, so the samples kept still span the
  // window.
  samples_.push_back({now, position});
  while (samples_.size() > 2 && now - samples_[1].time >= kWindow) samples_.pop_front();
}

void ProgressRate::Reset() {
  samples_.clear();
  // With no samples left, only a differing maximum makes the next Look set began_ again.
  max_ = -1;
}

std::optional<ProgressRate::Estimate> ProgressRate::Current() const {
  if (samples_.size() < 2) return std::nullopt;
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  // Without an advance the rate would be zero, and the division below needs it positive.
  if (last.time - began_ < kSettle || last.position <= first.position || max_ <= 0)
    return std::nullopt;
  const double seconds = std::chrono::duration<double>(last.time - first.time).count();
  if (seconds <= 0) return std::nullopt;
  Estimate estimate;
  estimate.units_per_second = static_cast<double>(last.position - first.position) / seconds;
  // A position past the maximum leaves nothing to do, not a negative time.
  const std::int64_t rest = max_ > last.position ? max_ - last.position : 0;
  // Rounded up: 250 units left at 100 a second give 3 seconds.
  estimate.left = std::chrono::seconds(
      static_cast<std::int64_t>(std::ceil(static_cast<double>(rest) / estimate.units_per_second)));
  return estimate;
}

namespace {

// "0:42", "12:05", "1:02:03".
std::string DurationText(std::chrono::seconds left) {
  const std::int64_t total = left.count();
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                  static_cast<long long>(total % 60));
  return text;
}

// Megabytes (10^6 bytes) a second, one decimal, the thousands marked as
// sizes are: "1,234.5".
std::string MegabytesText(double bytes_per_second) {
  // Rounding to whole tenths first lets the carry reach the megabytes: 1,999,990 bytes give 20
  // tenths, "2.0".
  const auto tenths = static_cast<std::uint64_t>(std::llround(bytes_per_second / 100000.0));
  return SizeText(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::string EstimateText(const ProgressRate::Estimate& estimate, bool counts_bytes) {
  const std::string left = Fill(Tr("残り{0}"), {DurationText(estimate.left)});
  if (!counts_bytes) return left;
  // A unit is a hundred bytes here: 12,000 units a second show as 1.2 MB.
  return Fill(Tr("{0} MB/秒、{1}"), {MegabytesText(estimate.units_per_second * 100), left});
}

}  // namespace zk
