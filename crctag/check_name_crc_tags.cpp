// Checking the CRC tags in file names against the files' contents.
//
// Two passes, as in the tagging: the sizes of the files to be summed first,
// for the progress bar, then the sums. Nothing on disk changes.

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

namespace zk {

namespace {

// The same in every language, as the list verification's marks.
constexpr char kMatchMark[] = "◎ ";     // format text
constexpr char kMismatchMark[] = "× ";  // format text

// The tag that a path's file name carries and that can be read: only such
// files are summed.
bool HasReadableTag(const std::string& path) {
  const std::optional<NameTag> tag = FindNameTag(ExtractFileName(path));
  return tag && tag->digits;
}

}  // namespace

TagCheck CheckNameCrcTags(Services& ui, std::span<const std::string> files,
                          const Reading& reading) {
  const std::vector<std::string> paths = crctag::DistinctPaths(files);
  ui.ClearLog();
  // The sums of the second pass, begun at once: worker threads sum the
  // files with a readable tag, in its width, while this thread learns their
  // sizes.
  std::vector<FileSums::Job> jobs = FileSums::JobsOf(paths, CrcDigest(CrcWidth::Crc32));
  for (FileSums::Job& job : jobs) {
    const std::optional<NameTag> tag = FindNameTag(ExtractFileName(*job.name));
    job.ahead = tag && tag->digits;
    if (job.ahead) job.digest = &CrcDigest(tag->width);
  }
  FileSums sums(reading, std::move(jobs));

  const std::int64_t total = crctag::TotalSize(ui, sums, paths, HasReadableTag);
  ui.SetProgressMax(total / 100);
  ui.SetProgressPosition(0);

  TagCheck check;
  Outcome outcome = Outcome::Done;
  // The marks so far, for the end box: a tag that differs, a file that
  // could not be read.
  Findings findings;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    const std::string name = ExtractFileName(path);
    const std::optional<NameTag> tag = FindNameTag(name);
    if (!tag) continue;
    TagCheckedFile file{.path = path, .tag = *tag};
    // A tag that cannot be read (the pattern found it only in another case
    // or without its "[") is a mismatch without summing the file.
    if (tag->digits) {
      // Small files never reach the pump inside the checksum, so the abort
      // button is looked at once per file as well.
      if (!ui.GoOn()) break;
      FileSums::Sum sum;
      try {
        sum = sums.Take(ui, i);
      } catch (const Error& e) {
        ui.Log(kMismatchMark + LogName(name) + ReasonText(e.what()));
        outcome = Combined(outcome, Outcome::Failed);
        ++findings.files;
        ++findings.unreadable;
        file.reason = e.what();
        check.files.push_back(std::move(file));
        continue;
      }
      // A sum over part of the file says nothing: the file gets no line.
      if (ui.AbortFlag()) break;
      file.crc = sum.Crc();
      file.size = static_cast<std::uint64_t>(sum.size);
      file.match = TagMatches(*tag, *file.crc);
    }
    const bool match = file.match;
    ui.Log((match ? kMatchMark : kMismatchMark) + LogName(name));
    check.files.push_back(std::move(file));
    ++findings.files;
    if (!match) {
      outcome = Combined(outcome, Outcome::Finding);
      ++findings.changed;
    }
  }

  check.outcome =
      crctag::EndOfRun(ui, outcome, findings.Found() > 0 ? FindingsText(findings) : std::string());
  return check;
}

TagCheck CheckNameCrcTags(Services& ui, const Request& request) {
  return CheckNameCrcTags(ui, request.files, request.reading);
}

}  // namespace zk
