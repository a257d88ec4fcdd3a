// Taking the CRC tags out of the names of the dropped files.
//
// Each file is renamed once, straight to its name without tags, inside its
// own folder; the log shows each file's path and its new name. An original tag goes by the
// name alone. A bare tag is only eight hexadecimal digits in brackets, which
// a date or a version in a name is as well: it goes only when it is the
// file's CRC-32, so those files are read first, in two passes as in the
// tagging (their sizes for the progress bar, then their sums), and a name
// whose group is not its file's CRC-32 is kept, with a line that says so.
// A drop with no such file reads nothing and leaves the bar as it stands.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksum/file_sums.h"
#include "core/messages.h"
#include "core/text.h"
#include "crctag/name_crc_tags.h"
#include "crctag/name_tag.h"
#include "crctag/tagged_file.h"
#include "system/error.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

constexpr const char* kUntagQuestionText = TrLater("ドロップしたファイルの名前からCRCを削除します");
constexpr const char* kNotItsCrcText =
    TrLater("「{0}」の「{1}」はこのファイルのCRC-32ではないため、削除しませんでした");

// Whether the tag that the removal would take out of the path's file name
// is a bare one, which only the file's contents can confirm.
bool RemovesBareTag(const std::string& path) {
  const std::optional<NameTag> tag = FindNameTag(ExtractFileName(path));
  return tag && tag->form == TagForm::Bare;
}

}  // namespace

Outcome RemoveNameCrcTags(Services& ui, std::span<const std::string> files,
                          const Reading& reading) {
  const std::vector<std::string> paths = crctag::DistinctPaths(files);
  ui.ClearLog();
  if (ui.MessageDlg(Tr(kUntagQuestionText), MsgKind::Warning, MsgButtons::YesNo) !=
      MsgResult::Yes) {
    ui.Log(Tr(kCancelledText));
    return Outcome::Cancelled;
  }

  // The sums of the files with a bare tag, begun at once, while this
  // thread learns their sizes for the bar; but only up to the first name
  // that loses an original tag. A file summed ahead must be summed again
  // when a rename before its turn redirects a link to it, and the sums
  // learn that from the renamed file's identity, which only a file that
  // was summed has. Later files are summed when their turn comes.
  std::optional<FileSums> sums;
  if (std::any_of(paths.begin(), paths.end(), RemovesBareTag)) {
    std::vector<FileSums::Job> jobs = FileSums::JobsOf(paths, CrcDigest(CrcWidth::Crc32));
    bool renamed_unsummed = false;
    for (FileSums::Job& job : jobs) {
      const std::string name = ExtractFileName(*job.name);
      const std::optional<NameTag> tag = FindNameTag(name);
      const bool bare = tag && tag->form == TagForm::Bare;
      job.ahead = bare && !renamed_unsummed;
      if (tag && !bare && UntaggedName(name) != name) renamed_unsummed = true;
    }
    sums.emplace(reading, std::move(jobs));
    const std::int64_t total = crctag::TotalSize(ui, *sums, paths, RemovesBareTag);
    ui.SetProgressMax(total / 100);
    ui.SetProgressPosition(0);
  }

  Outcome outcome = Outcome::Done;
  // The files that an error kept from losing their tags.
  std::uint64_t failed = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    if (!ui.GoOn()) {
      ui.Log(Tr(kCancelledText));
      return Outcome::Aborted;
    }
    const std::string name = ExtractFileName(path);
    const std::string new_name = UntaggedName(name);
    if (new_name == name) continue;
    std::optional<FileId> summed;
    // There is a tag: the name changes.
    if (const std::optional<NameTag> tag = FindNameTag(name); tag->form == TagForm::Bare) {
      FileSums::Sum sum;
      try {
        sum = sums->Take(ui, i);
      } catch (const Error& e) {
        // The file keeps its name; the others still lose their tags.
        ui.Log(CrcNotComputedText(path, e.what()));
        outcome = Combined(outcome, Outcome::Failed);
        ++failed;
        continue;
      }
      // The sum covers part of the file only: the file keeps its name.
      if (ui.AbortFlag()) {
        ui.Log(Tr(kCancelledText));
        return Outcome::Aborted;
      }
      // Not a CRC tag, or one that no longer fits the file: either way the
      // program cannot give the name back once it is gone.
      if (!TagMatches(*tag, sum.Crc())) {
        ui.Log(Fill(Tr(kNotItsCrcText), {LogName(path), LogName(tag->text)}));
        continue;
      }
      summed = sum.id;
    }
    const std::string new_path = ExtractFileDir(path) + new_name;
    const Outcome renamed = crctag::RenameLogged(ui, path, new_path, path, new_path);
    if (renamed == Outcome::Done) {
      // A later name may lead to this file, or to its new name, by a link.
      if (summed) sums->Renamed(*summed);
      ui.Log(crctag::RenamedText(path, new_name));
    }
    if (renamed == Outcome::Failed) ++failed;
    outcome = Combined(outcome, renamed);
  }
  if (sums) ui.SetProgressPosition(ui.ProgressMax());
  // A removal that went through ends without a box; one that an error kept
  // from some files says how many, as the tagging does.
  if (failed > 0)
    ui.MessageDlg(FailedFilesText(paths.size(), failed), MsgKind::Warning, MsgButtons::Ok);
  return outcome;
}

Outcome RemoveNameCrcTags(Services& ui, const Request& request) {
  return RemoveNameCrcTags(ui, request.files, request.reading);
}

}  // namespace zk
