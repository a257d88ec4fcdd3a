#pragma once

#include <span>
#include <string>

#include "core/services.h"

namespace zk {

// Log and box texts of the file utilities.
inline constexpr char kCutQuestionText[] = "ファイルの末尾を削除します";
inline constexpr char kFileTooSmallText[] = "ファイルが小さすぎます";
inline constexpr char kCutDoneText[] = "カット完了";
inline constexpr char kDummyFinishedText[] = "終了しました";

// Cuts ui.CutSizeKib() KiB off the end of the file at `path`, in place,
// after asking. A file smaller than the cut is left as it is.
Outcome CutFileTail(Services& ui, const std::string& path);

// The 100 bytes of every dummy file: one line and its CR LF.
inline constexpr char kDummyContent[] =
    "/////////////////////////////////////// This file is dummy "
    "///////////////////////////////////////\r\n";

// Writes beside each of `files` a dummy file named after it and its size,
// with the naming options of ui.DummyNamingOptions().
Outcome MakeDummyFiles(Services& ui, std::span<const std::string> files);

}  // namespace zk
