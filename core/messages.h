#pragma once

// Log and box texts that several functions share, so that the same event
// reads the same everywhere. The constants are marked for the catalogs;
// whoever shows one passes it to Tr().

#include <string>

#include "core/text.h"
#include "system/log_name.h"
#include "system/translate.h"

namespace zk {

// A question answered with anything but Yes, a cancelled dialog, or the
// abort button in the functions that word it this way.
inline constexpr const char* kCancelledText = TrLater("中止しました");
// The box that ends a run that went through.
inline constexpr const char* kCompletedBoxText = TrLater("完了しました");

// The reason why a file was passed over, as it follows the file's name on
// its line.
inline std::string ReasonText(const std::string& reason) { return Fill(Tr("（{0}）"), {reason}); }

// The line of a file whose CRC could not be computed, in the functions that
// sum many files and go on with the next one: the path as the run was
// given it, escaped, and the reason.
inline std::string CrcNotComputedText(const std::string& path, const std::string& reason) {
  return Fill(Tr("「{0}」のCRCを算出できませんでした"), {LogName(path)}) + ReasonText(reason);
}

// The line of a path that a drop's walk could not read (LeftOut).
inline std::string LeftOutText(const std::string& path, const std::string& reason) {
  return Fill(Tr("「{0}」を読めませんでした"), {LogName(path)}) + ReasonText(reason);
}

}  // namespace zk
