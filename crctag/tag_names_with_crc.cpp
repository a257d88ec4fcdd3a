// Appending a CRC tag to the names of the dropped files.
//
// Two passes: the first learns the sizes of the files to be summed, so that
// the progress bar spans all their bytes; the second sums each file and
// renames it. A name that already carries a tag of any form or width is
// passed over in both, and the second names the tag it found: a bracketed
// group that only looks like a tag (a date) keeps a file from being tagged
// as well, which must not go unsaid.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksum/crc_width_option.h"
#include "checksum/file_sums.h"
#include "core/messages.h"
#include "core/text.h"
#include "crctag/name_crc_tags.h"
#include "crctag/name_tag.h"
#include "crctag/tag_form_option.h"
#include "crctag/tagged_file.h"
#include "system/error.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

constexpr const char* kTagQuestionText = TrLater("ドロップしたファイル全ての名前にCRCをつけます");
constexpr const char* kAlreadyTaggedText =
    TrLater("「{0}」には既にタグ「{1}」があるため、CRCをつけませんでした");

bool IsTagged(const std::string& path) { return CarriesAnyTag(ExtractFileName(path)); }

}  // namespace

Outcome TagNamesWithCrc(Services& ui, std::span<const std::string> files, CrcWidth width,
                        TagForm form, const Reading& reading) {
  // Refused before the question, so that nothing is asked that cannot be
  // done; the log keeps what it held, as with the drop's own refusals.
  if (form == TagForm::Bare && width != CrcWidth::Crc32) {
    ui.Log(Tr("タグ形式「[XXXXXXXX]」はCRC-32専用です。32bitを選んでからドロップしてください"));
    return Outcome::Refused;
  }
  const std::vector<std::string> paths = crctag::DistinctPaths(files);
  ui.ClearLog();
  if (ui.MessageDlg(Tr(kTagQuestionText), MsgKind::Warning, MsgButtons::YesNo) != MsgResult::Yes) {
    ui.Log(Tr(kCancelledText));
    return Outcome::Cancelled;
  }
  // The sums of the second pass, begun at once: worker threads sum the
  // untagged files while this thread learns their sizes.
  std::vector<FileSums::Job> jobs = FileSums::JobsOf(paths, CrcDigest(width));
  for (FileSums::Job& job : jobs) job.ahead = !IsTagged(*job.name);
  FileSums sums(reading, std::move(jobs));

  const std::int64_t total =
      crctag::TotalSize(ui, sums, paths, [](const std::string& path) { return !IsTagged(path); });
  ui.SetProgressMax(total / 100);
  ui.SetProgressPosition(0);

  Outcome outcome = Outcome::Done;
  // The files that an error kept from their tag, for the end box.
  std::uint64_t failed = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    const std::string name = ExtractFileName(path);
    if (const std::optional<NameTag> found = FindNameTag(name)) {
      // Told only while the run goes on: an abort while the sizes were
      // learned ends it at the next file that would be summed.
      if (ui.AbortFlag()) break;
      ui.Log(Fill(Tr(kAlreadyTaggedText), {LogName(name), LogName(found->text)}));
      continue;
    }
    // Small files never reach the pump inside the checksum, so the abort
    // button is looked at once per file as well.
    if (!ui.GoOn()) break;
    FileSums::Sum sum;
    try {
      sum = sums.Take(ui, i);
    } catch (const Error& e) {
      // The file keeps its name; the others are still tagged.
      ui.Log(CrcNotComputedText(path, e.what()));
      outcome = Combined(outcome, Outcome::Failed);
      ++failed;
      continue;
    }
    // The sum covers part of the file only: the file keeps its name.
    if (ui.AbortFlag()) break;
    const std::string tag =
        form == TagForm::Bare ? BareCrcTagText(sum.Crc()) : CrcTagText(sum.Crc(), width);
    const std::string new_name = TaggedName(name, tag);
    const Outcome renamed =
        crctag::RenameLogged(ui, path, ExtractFileDir(path) + new_name, name, new_name);
    if (renamed == Outcome::Done) {
      // A later name may lead to this file, or to its new name, by a link.
      sums.Renamed(sum.id);
      ui.Log(crctag::RenamedText(path, new_name));
    }
    if (renamed == Outcome::Failed) ++failed;
    outcome = Combined(outcome, renamed);
  }

  return crctag::EndOfRun(ui, outcome,
                          failed > 0 ? FailedFilesText(paths.size(), failed) : std::string());
}

Outcome TagNamesWithCrc(Services& ui, const Request& request) {
  return TagNamesWithCrc(ui, request.files, request.options.Get(kCrcWidthOption),
                         request.options.Get(kTagFormOption), request.reading);
}

}  // namespace zk
