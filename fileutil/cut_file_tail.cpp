// The tail cut: one file shortened in place by a chosen number of KiB.
//
// Sizes are 64-bit throughout, so that a file of 2 GiB or more is cut at the
// right place rather than at a position computed from a size reduced to 32
// bits. The cut itself is one ftruncate: it either happens whole or fails
// with the system's error and leaves the file as it was.

#include <cstdint>

#include "core/file.h"
#include "core/messages.h"
#include "fileutil/fileutil.h"

namespace zk {

Outcome CutFileTail(Services& ui, const std::string& path, std::uint32_t cut_kib) {
  if (ui.MessageDlg(kCutQuestionText, MsgKind::Warning, MsgButtons::YesNo) != MsgResult::Yes) {
    ui.Log(kCancelledText);
    return Outcome::Cancelled;
  }

  // A missing, read-only or foreign file fails here, before anything changes.
  File file = File::OpenReadWrite(path);
  const std::uint64_t cut = std::uint64_t{cut_kib} * 1024;
  const auto size = static_cast<std::uint64_t>(file.Size());
  if (cut > size) {
    file.Close();
    ui.Log(kFileTooSmallText);
    return Outcome::Refused;
  }

  // A file exactly as large as the cut ends empty.
  file.Seek(static_cast<std::int64_t>(size - cut));
  file.Truncate();
  file.Close();
  ui.Log(kCutDoneText);
  return Outcome::Done;
}

Outcome CutFileTail(Services& ui, const Request& request) {
  return CutFileTail(ui, request.files.front(), CutSizeKibOf(request.options));
}

}  // namespace zk
