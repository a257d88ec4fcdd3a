// The CRC list report: the list as a value, and its log, written from it
// line by line as the files are summed: one line a file, in columns wide
// enough for the widest name and size.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "checksum/algorithm.h"
#include "checksum/algorithm_option.h"
#include "checksum/file_sums.h"
#include "core/messages.h"
#include "core/text.h"
#include "crclist/column_list.h"
#include "crclist/columns.h"
#include "crclist/crc_list_format.h"
#include "crclist/crclist.h"
#include "crclist/name_escape.h"
#include "crclist/sfv.h"
#include "system/error.h"
#include "system/file.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

// A file's name as the list holds it: its path below `base_folder` (in a
// list of one folder's files, the bare name, as lists have always held),
// or what follows its last "/" when it lies elsewhere; its bytes as found,
// shown in UTF-8 (a name in CP932 bytes is decoded, so that a saved CP932
// list holds its original bytes again), or escaped where the column layout
// cannot hold it as it stands.
ListedFile ListedFileOf(const std::string& path, const std::string& base_folder,
                        std::uint64_t size) {
  // An absolute path never lies below the current folder (an empty base)
  // by its text alone.
  const bool below = path.starts_with(base_folder) && path.size() > base_folder.size() &&
                     !(base_folder.empty() && path.front() == '/');
  ListedFile entry;
  entry.name = below ? path.substr(base_folder.size()) : ExtractFileName(path);
  entry.size = size;
  entry.escaped = NeedsEscape(entry.name);
  return entry;
}

// A name in CP932 bytes is shown, and saved, as its decoding, which is a
// name of its own on a UTF-8 system: where the list holds both (a file
// unpacked with CP932 names beside its UTF-8 twin), the CP932 one is
// escaped, so that each entry names its own file. Windows never holds
// both.
void EscapeCp932Twins(std::vector<ListedFile>& entries) {
  std::unordered_map<std::string, std::size_t> decoded;  // few: names not in UTF-8
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const ListedFile& entry = entries[k];
    if (entry.escaped || IsValidUtf8(entry.name)) continue;
    if (std::optional<std::string> text = Cp932ToUtf8(entry.name)) decoded.emplace(*text, k);
  }
  if (decoded.empty()) return;
  for (const ListedFile& entry : entries)
    if (const auto twin = decoded.find(entry.name); twin != decoded.end())
      entries[twin->second].escaped = true;
}

}  // namespace

CrcList MakeCrcList(Services& ui, std::span<const std::string> files, Algorithm algorithm,
                    const std::string& base_folder, const Reading& reading,
                    std::span<const LeftOut> left_out) {
  ui.ClearLog();
  CrcList list;
  list.algorithm = algorithm;
  list.base_folder = base_folder;
  for (const LeftOut& item : left_out) list.unread.push_back({item.path, item.reason});
  // The second pass's sums, begun at once: worker threads sum the files
  // while this thread learns their sizes.
  FileSums sums(reading, FileSums::JobsOf(files, DigestOf(algorithm)));
  std::uint64_t size_total = 0;
  // The entries as the first pass finds them, their CRCs still to come, in
  // the list's order, with the file each stands for. They are the list's
  // own from the start: a list of many small files is held once, without
  // a copy that would cost as much memory again.
  std::vector<ListedFile>& entries = list.entries;
  entries.reserve(files.size());
  std::vector<std::size_t> file_of;
  file_of.reserve(files.size());
  // Why each file could not be listed; nothing for a file that could.
  std::vector<std::optional<std::string>> failures(files.size());

  // First pass: the widths and the total of the progress bar, from the
  // sizes alone, so that the columns are known before the first line. A
  // file that cannot be opened is not listed; its line follows the total.
  // The sizes are those the sums' own opens find, so that a small file is
  // opened once. The look at the stop token before each file stops it
  // within tens of thousands of files; after an abort the second pass ends
  // before its first file.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!ui.GoOn()) break;
    std::uint64_t size = 0;
    try {
      size = static_cast<std::uint64_t>(sums.OpenedSize(i));
    } catch (const Error& e) {
      failures[i] = e.what();
      continue;
    }
    entries.push_back(ListedFileOf(files[i], base_folder, size));
    file_of.push_back(i);
    size_total += size;
  }
  EscapeCp932Twins(entries);
  for (const ListedFile& entry : entries) WidenFor(list.columns, entry);

  const ColumnListWriter writer(algorithm, list.columns);
  ui.Log(writer.HeaderLine());
  ui.Log(writer.DashLine());
  ui.SetProgressPosition(0);
  // Progress counts units of 100 bytes; the services hold 64 bits, and the
  // window scales a maximum of any size to its bar.
  ui.SetProgressMax(static_cast<std::int64_t>(size_total / 100));

  // Second pass: the CRCs. The look at the stop token before each file
  // stops a run of many small files, which the checksum routine, looking
  // once per 64 KiB, never looks for.
  // An entry shows the size its sum found; one that gets no CRC (its file
  // failed, or the run stopped first) leaves the list below.
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::size_t i = file_of[k];
    if (!ui.GoOn()) break;
    try {
      const FileSums::Sum sum = sums.Take(ui, i);
      // Aborted inside the checksum: the CRC covers part of the file only,
      // and a list must never show one.
      if (ui.AbortFlag()) break;
      entries[k].size = static_cast<std::uint64_t>(sum.size);
      entries[k].crc_text = DigestText(algorithm, sum.value);
    } catch (const Error& e) {
      failures[i] = e.what();
      continue;
    }
    ui.Log(writer.EntryLine(entries[k]));
  }
  std::erase_if(entries, [](const ListedFile& entry) { return entry.crc_text.empty(); });

  for (std::size_t i = 0; i < files.size(); ++i)
    if (failures[i]) list.unlisted.push_back({files[i], *failures[i]});
  list.incomplete = ui.AbortFlag() != 0;
  for (const std::string& line : writer.ClosingLines(list)) ui.Log(line);
  if (list.incomplete) return list;

  ui.SetProgressPosition(ui.ProgressMax());
  std::string warning;
  if (!list.unlisted.empty()) warning = FailedFilesText(files.size(), list.unlisted.size());
  if (!list.unread.empty())
    warning += (warning.empty() ? "" : "\r\n") + LeftOutBoxText(list.unread.size());
  ShowEndBox(ui, warning);
  return list;
}

CrcList MakeCrcList(Services& ui, const Request& request) {
  return MakeCrcList(ui, request.files, request.options.Get(kAlgorithmOption), request.folder,
                     request.reading, request.left_out);
}

Outcome OutcomeOf(const CrcList& made) {
  if (made.incomplete) return Outcome::Aborted;
  if (!made.unlisted.empty() || !made.unread.empty()) return Outcome::Failed;
  // A name that an SFV of the list cannot hold is named after the total as
  // a file that could not be listed is.
  const bool sfv_short = made.algorithm == Algorithm::Crc32 &&
                         std::any_of(made.entries.begin(), made.entries.end(),
                                     [](const ListedFile& entry) { return !SfvHolds(entry); });
  return sfv_short ? Outcome::Failed : Outcome::Done;
}

Outcome ListCrc16(Services& ui, std::span<const std::string> files) {
  return OutcomeOf(MakeCrcList(ui, files, Algorithm::Crc16, {}));
}

Outcome ListCrc32(Services& ui, std::span<const std::string> files) {
  return OutcomeOf(MakeCrcList(ui, files, Algorithm::Crc32, {}));
}

}  // namespace zk
