#include "repair/output_place.h"

#include <utility>

#include "core/messages.h"
#include "core/text.h"
#include "system/error.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/translate.h"

namespace zk::repair {

namespace {

// The output's place takes no file: why, after its name.
constexpr const char* kCannotCreateText = TrLater("「{0}」を作成できません({1})");

}  // namespace

std::optional<Outcome> StartOutput(Services& ui, std::optional<OutputFile>& out, Folder folder,
                                   const std::string& name, const std::string& pattern,
                                   const InputFile& input, std::string& shown, FileFaults* faults) {
  const std::string folder_path = folder.Path();
  try {
    out.emplace(std::move(folder), name, faults);
    return std::nullopt;
  } catch (const Error& e) {
    ui.Log(Fill(Tr(kCannotCreateText), {LogName(name), e.what()}));
  }
  // The dialog has no title of its own here: the file is a place to save
  // to, which the log line above explains.
  std::optional<std::string> chosen = ui.ChooseFile({"", pattern, name, folder_path});
  if (!chosen) {
    ui.Log(Tr(kCancelledText));
    return Outcome::Cancelled;
  }
  if (SameFile(Folder(), *chosen, input.folder, input.name)) {
    ui.Log(Fill(Tr("「{0}」は{1}そのものです。保存先にできません"),
                {LogName(*chosen), Tr(input.what)}));
    return Outcome::Refused;
  }
  try {
    out.emplace(Folder(), *chosen, faults);
  } catch (const Error& e) {
    throw Error(Fill(Tr(kCannotCreateText), {LogName(*chosen), e.what()}));
  }
  ui.Log(Fill(Tr("「{0}」に対して処理をおこないます"), {LogName(*chosen)}));
  shown = *chosen;
  return std::nullopt;
}

std::string OutputNotMadeText(const std::string& path) {
  return Fill(Tr(FileExists(path) ? kUnchangedText : kNotMadeText), {LogName(path)});
}

}  // namespace zk::repair
