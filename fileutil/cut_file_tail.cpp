// The tail cut: one file shortened in place by a chosen number of KiB.
//
// Sizes are 64-bit throughout, so that a file of 2 GiB or more is cut at the
// right place rather than at a position computed from a size reduced to 32
// bits. The cut itself is one ftruncate: it either happens whole or fails
// with the system's error and leaves the file as it was.

#include <cstdint>

#include "core/messages.h"
#include "core/text.h"
#include "fileutil/fileutil.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/translate.h"

namespace zk {

std::string CutQuestionText(const std::string& path, std::uint32_t cut_kib) {
  return Tr(kCutQuestionText) + "\r\n" +
         Fill(Tr("「{0}」の末尾 {1} KiB"), {LogName(path), std::to_string(cut_kib)});
}

namespace {

// The cut itself, raising the system's texts; `cut_made` once the file is
// shorter.
Outcome Cut(Services& ui, const std::string& path, std::uint32_t cut_kib, bool& cut_made) {
  // Opened before the question, so that a missing, read-only or foreign
  // file fails, and a file smaller than the cut is refused, before the user
  // is asked anything; held open (and locked) while the question is up, so
  // that the file answered for is the file cut.
  File file = File::OpenReadWrite(path);
  const std::uint64_t cut = std::uint64_t{cut_kib} * 1024;
  const auto size = static_cast<std::uint64_t>(file.Size());
  if (cut > size) {
    file.Close();
    ui.Log(Tr(kFileTooSmallText));
    return Outcome::Refused;
  }
  if (ui.MessageDlg(CutQuestionText(path, cut_kib), MsgKind::Warning, MsgButtons::YesNo) !=
      MsgResult::Yes) {
    file.Close();
    ui.Log(Tr(kCancelledText));
    return Outcome::Cancelled;
  }

  // A file exactly as large as the cut ends empty.
  file.Seek(static_cast<std::int64_t>(size - cut));
  file.Truncate();
  cut_made = true;
  file.Close();
  ui.Log(Tr(kCutDoneText));
  return Outcome::Done;
}

}  // namespace

Outcome CutFileTail(Services& ui, const std::string& path, std::uint32_t cut_kib) {
  bool cut_made = false;
  try {
    return NamingFile(path, kWriteFailedText, [&] { return Cut(ui, path, cut_kib, cut_made); });
  } catch (const FileInUse&) {
    throw;  // a refusal, which names the file
  } catch (const Error&) {
    // The cut is one call that happens whole or not at all: failed before
    // or in it, the file is as it was.
    if (!cut_made && FileExists(path)) ui.Log(Fill(Tr(kUnchangedText), {LogName(path)}));
    throw;
  }
}

Outcome CutFileTail(Services& ui, const Request& request) {
  return CutFileTail(ui, request.files.front(), request.options.Get(kCutSizeOption));
}

}  // namespace zk
