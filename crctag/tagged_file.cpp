/*
 * A run calls these steps in order: the paths are made distinct, their sizes totalled through the
 * same FileSums that later yields the sums, each rename logged, and the end told. Jobs are found
 * by index, so `sums` must be built from the same list, in the same order, as the `paths` given to
 * TotalSize. An abort travels in the Services flag, not in return values, until EndOfRun turns it
 * into an outcome.
 */
#include "crctag/tagged_file.h"

#include <unordered_set>

#include "core/messages.h"
#include "core/text.h"
#include "system/error.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk::crctag {

namespace {

// Reasons shown when a rename fails; the file system's own text otherwise.
constexpr const char* kTargetExistsText = TrLater("同じ名前のファイルが既にあります");
constexpr const char* kUnusableNameText = TrLater("ファイル名として使えない名前です");

}  // namespace

std::vector<std::string> DistinctPaths(std::span<const std::string> files) {
  std::vector<std::string> paths;
  paths.reserve(files.size());
  // Paths are compared as text: "a", "b", "a" gives "a", "b", but "./a" and "a" both stay.
  std::unordered_set<std::string> seen;
  for (const std::string& path : files)
    if (seen.insert(path).second) paths.push_back(path);
  return paths;
}

std::int64_t TotalSize(Services& ui, FileSums& sums, std::span<const std::string> paths,
                       bool (*summed)(const std::string& path)) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!summed(paths[i])) continue;
    if (!ui.GoOn()) break;
    try {
      total += sums.OpenedSize(i);
    } catch (const Error&) {
      // Told when the file's turn comes.
    }
  }
  return total;
}

Outcome RenameLogged(Services& ui, const std::string& from, const std::string& to,
                     const std::string& shown_from, const std::string& shown_to) {
  std::string reason;
  Outcome outcome = Outcome::Finding;
  // With an empty new name `to` is just the folder, and "." and ".." name folders too, so none of
  // them reaches RenameFile.
  const std::string name = ExtractFileName(to);
  if (name.empty() || name == "." || name == "..") {
    reason = Tr(kUnusableNameText);
  } else {
    try {
      if (RenameFile(from, to) == Rename::Done) return Outcome::Done;
      reason = Tr(kTargetExistsText);
    } catch (const Error& e) {
      reason = e.what();
      outcome = Outcome::Failed;
    }
  }
  ui.Log(Fill(Tr("「{0}」の名前を「{1}」に変更できませんでした（{2}）"),
              {LogName(shown_from), LogName(shown_to), reason}));
  return outcome;
}

std::string RenamedText(const std::string& from, const std::string& new_name) {
  return Fill("{0} → {1}", {LogName(from), LogName(new_name)});  // format text
}

Outcome EndOfRun(Services& ui, Outcome outcome, const std::string& warning) {
  // Looked at first, so an abort outranks even a Failed `outcome`, and `warning` is then not
  // shown.
  if (ui.AbortFlag()) {
    ui.Log(Tr(kCancelledText));
    return Outcome::Aborted;
  }
  ui.SetProgressPosition(ui.ProgressMax());
  ui.Log(Tr(kCompletedBoxText));
  ShowEndBox(ui, warning);
  return outcome;
}

}  // namespace zk::crctag
