#pragma once

// Log and box texts that several functions share, so that the same event
// reads the same everywhere.

#include <string>

#include "core/text.h"

namespace zk {

// A question answered with anything but Yes, a cancelled dialog, or the
// abort button in the functions that word it this way.
inline constexpr char kCancelledText[] = "中止しました";
// The box that ends a run that went through.
inline constexpr char kCompletedBoxText[] = "完了しました";

// The reason why a file was passed over, as it follows the file's name on
// its line.
inline std::string ReasonText(const std::string& reason) { return "（" + reason + "）"; }

// The line of a file whose CRC could not be computed, in the functions that
// sum many files and go on with the next one: the path as the run was
// given it, escaped, and the reason.
inline std::string CrcNotComputedText(const std::string& path, const std::string& reason) {
  return "「" + LogName(path) + "」のCRCを算出できませんでした" + ReasonText(reason);
}

}  // namespace zk
