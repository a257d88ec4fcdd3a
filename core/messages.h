#pragma once

// Log and box texts that several functions share, so that the same event
// reads the same everywhere.

namespace zk {

// A question answered with anything but Yes, a cancelled dialog, or the
// abort button in the functions that word it this way.
inline constexpr char kCancelledText[] = "中止しました";
// The box that ends a run that went through.
inline constexpr char kCompletedBoxText[] = "完了しました";

}  // namespace zk
