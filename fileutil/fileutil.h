#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/request.h"
#include "core/services.h"
#include "fileutil/options.h"
#include "system/translate.h"

namespace zk {

// Log and box texts of the file utilities, marked for the catalogs.
inline constexpr const char* kCutQuestionText = TrLater("ファイルの末尾を削除します");
inline constexpr const char* kFileTooSmallText = TrLater("ファイルが小さすぎます");
inline constexpr const char* kCutDoneText = TrLater("カット完了");
inline constexpr const char* kDummyFinishedText = TrLater("終了しました");

// The tail cut's question: kCutQuestionText, the line that scripts look
// for, then a line of its own naming the file and the KiB to cut.
std::string CutQuestionText(const std::string& path, std::uint32_t cut_kib);

// Cuts `cut_kib` KiB off the end of the file at `path`, in place, after
// asking. A file smaller than the cut is refused before the question and
// left as it is.
Outcome CutFileTail(Services& ui, const std::string& path, std::uint32_t cut_kib);
// The function: the request's one file, by the cut size option.
Outcome CutFileTail(Services& ui, const Request& request);

// The 100 bytes of every dummy file: one line and its CR LF.
inline constexpr char kDummyContent[] =
    "/////////////////////////////////////// This file is dummy "
    "///////////////////////////////////////\r\n";

// Writes beside each of `files` a dummy file named after it and its size,
// named as `naming` says. A file of the user's under that name is kept
// (Refused at the end). A dropped file that is itself a dummy file (it
// holds kDummyContent) gets none; a line before the last counts them. A file whose dummy cannot be
// made (it cannot be read, the name is too long, the disk is full) is logged with the reason and
// the run goes on with the next (Failed at the end).
Outcome MakeDummyFiles(Services& ui, std::span<const std::string> files, const DummyNaming& naming);
// The function: the request's files, by the naming options.
Outcome MakeDummyFiles(Services& ui, const Request& request);

}  // namespace zk
