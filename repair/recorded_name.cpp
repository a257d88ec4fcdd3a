#include "repair/recorded_name.h"

#include <utility>

#include "core/messages.h"
#include "core/text.h"
#include "system/error.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk::repair {

std::string AbsolutePath(const std::string& path) {
  if (!PathRoot(path).empty()) return path;
  Failure why;
  const std::string current = CurrentFolder(&why);
  if (current.empty()) throw Error(why.text);
  return current + "/" + path;
}

bool AcceptRegularFile(Services& ui, const std::string& path) {
  return AcceptRegularFile(ui, Folder(), path);
}

bool AcceptRegularFile(Services& ui, const Folder& folder, const std::string& name) {
  if (IsRegularFile(folder, name) || !FileExists(folder, name)) return true;
  ui.Log(NotRegularFileText(name));
  return false;
}

namespace {

// The bare-name rule on a name's characters (UTF-8).
bool IsBareText(const std::string& text) {
  if (text.empty() || text == "." || text == "..") return false;
  return text.find_first_of("/\\") == std::string::npos;
}

}  // namespace

bool IsBareName(const std::string& recorded) {
  // The raw bytes are tried as a file name too, so they must not hold a
  // path separator of their own; 0x2F is never the second byte of a CP932
  // character, so this cannot refuse a sound name.
  return IsBareText(RecordedNameText(recorded)) && recorded.find('/') == std::string::npos;
}

std::optional<std::string> FindRecordedFile(const Folder& folder, const std::string& recorded) {
  if (!IsBareName(recorded)) return std::nullopt;
  if (FileExists(folder, recorded)) return recorded;
  std::optional<std::string> decoded = Cp932ToUtf8(recorded);
  if (decoded && *decoded != recorded && IsBareText(*decoded) && FileExists(folder, *decoded))
    return decoded;
  // The peer's system spells a character that CP932 maps one way only
  // (the dashes, the tildes) as its round trip gives it, the file here may
  // carry the other.
  const std::string text = RecordedNameText(recorded);
  for (std::string& spelling : OtherCp932Spellings(text))
    if (IsBareText(spelling) && FileExists(folder, spelling)) return std::move(spelling);
  return std::nullopt;
}

std::optional<std::string> AskForFile(Services& ui, const std::string& folder,
                                      const std::string& recorded, const std::string& title,
                                      const std::string& missing_text) {
  const std::string name = RecordedNameText(recorded);
  const std::string ext = ExtractFileExt(name);
  ui.Log(Fill(missing_text, {LogName(name)}));
  std::optional<std::string> chosen = ui.ChooseFile({title, "*" + ext, name, folder});
  if (!chosen) {
    ui.Log(Tr(kCancelledText));
    return std::nullopt;
  }
  ui.Log(Fill(Tr("「{0}」に対して処理をおこないます"), {LogName(*chosen)}));
  return chosen;
}

std::optional<LocatedFile> LocateRecordedFile(Services& ui, Folder folder,
                                              const std::string& recorded, const std::string& title,
                                              const std::string& missing_text) {
  if (std::optional<std::string> found = FindRecordedFile(folder, recorded))
    return LocatedFile{std::move(folder), *found};
  if (std::optional<std::string> chosen =
          AskForFile(ui, folder.Path(), recorded, title, missing_text))
    return LocatedFile{Folder(), *chosen};
  return std::nullopt;
}

}  // namespace zk::repair
