// Taking the CRC tags out of the names of the dropped files.
//
// Each file is renamed once, straight to its name without tags, inside its
// own folder; the log shows each new full path. There is no progress bar
// and no abort: a rename takes no time worth showing.

#include <string>
#include <vector>

#include "core/messages.h"
#include "core/text.h"
#include "crctag/name_crc_tags.h"
#include "crctag/name_tag.h"
#include "crctag/tagged_file.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

constexpr const char* kUntagQuestionText = TrLater("ドロップしたファイルの名前からCRCを削除します");

}  // namespace

Outcome RemoveNameCrcTags(Services& ui, std::span<const std::string> files) {
  const std::vector<std::string> paths = crctag::DistinctPaths(files);
  ui.ClearLog();
  if (ui.MessageDlg(Tr(kUntagQuestionText), MsgKind::Warning, MsgButtons::YesNo) !=
      MsgResult::Yes) {
    ui.Log(Tr(kCancelledText));
    return Outcome::Cancelled;
  }

  Outcome outcome = Outcome::Done;
  for (const std::string& path : paths) {
    ui.ProcessMessages();
    if (ui.AbortFlag()) {
      ui.Log(Tr(kCancelledText));
      return Outcome::Aborted;
    }
    const std::string name = ExtractFileName(path);
    const std::string new_name = UntaggedName(name);
    if (new_name == name) continue;
    const std::string new_path = ExtractFileDir(path) + new_name;
    const Outcome renamed = crctag::RenameLogged(ui, path, new_path, path, new_path);
    if (renamed == Outcome::Done) ui.Log(LogName(new_path));
    outcome = Combined(outcome, renamed);
  }
  return outcome;
}

Outcome RemoveNameCrcTags(Services& ui, const Request& request) {
  return RemoveNameCrcTags(ui, request.files);
}

}  // namespace zk
