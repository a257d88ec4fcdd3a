// The CRC list report: one line a file, in columns wide enough for the
// widest name and size, so that the saved log reads back as a CRC list.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksum/crc_width.h"
#include "checksum/crc_width_option.h"
#include "checksum/file_sums.h"
#include "core/messages.h"
#include "core/pace.h"
#include "core/text.h"
#include "crclist/columns.h"
#include "crclist/crc_list_format.h"
#include "crclist/crclist.h"
#include "system/error.h"
#include "system/file.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

// A file's name as the list shows it: its path below `base_folder` (in a
// list of one folder's files, the bare name, as lists have always held), or
// what follows its last "/" when it lies elsewhere; in UTF-8 (a name in
// CP932 bytes is decoded, so that a saved CP932 list holds its original
// bytes again), control characters escaped.
std::string ListedName(const std::string& path, const std::string& base_folder) {
  // An absolute path never lies below the current folder (an empty base)
  // by its text alone.
  const bool below = path.starts_with(base_folder) && path.size() > base_folder.size() &&
                     !(base_folder.empty() && path.front() == '/');
  return LogName(RecordedNameText(below ? path.substr(base_folder.size()) : ExtractFileName(path)));
}

Outcome ListCrc(Services& ui, std::span<const std::string> files, CrcWidth width,
                const std::string& base_folder, const Reading& reading) {
  ui.ClearLog();
  // The second pass's sums, begun at once: worker threads sum the files
  // while this thread learns their sizes.
  FileSums sums(reading, FileSums::JobsOf(files, width));
  std::size_t name_width = crclist::kMinNameWidth;
  std::size_t size_width = crclist::kMinSizeWidth;
  std::uint64_t size_total = 0;
  // Why each file could not be listed; nothing for a file that could.
  std::vector<std::optional<std::string>> failures(files.size());

  // First pass: the widths and the total of the progress bar, from the
  // sizes alone, so that the columns are known before the first line. A
  // file that cannot be opened is not listed; its line follows the total.
  // The sizes are those the sums' own opens find, so that a small file is
  // opened once. The pump before each file keeps the window answering
  // through tens of thousands of files; after an abort the second pass
  // ends before its first file.
  std::vector<std::string> names(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!GoOnWithNextFile(ui)) break;
    std::uint64_t size = 0;
    try {
      size = static_cast<std::uint64_t>(sums.OpenedSize(i));
    } catch (const Error& e) {
      failures[i] = e.what();
      continue;
    }
    names[i] = ListedName(files[i], base_folder);
    name_width = std::max(name_width, Cp932Width(names[i]));
    size_total += size;
    size_width = std::max(size_width, SizeText(size).size());
  }

  const std::size_t name_column = name_width + crclist::kNameGap;
  ui.Log(PadRight(crclist::kHeaderName, name_column) + crclist::HeaderTail(width));
  const std::string dash_line =
      std::string(name_width, '-') + crclist::DashMiddle(width) + std::string(size_width, '-');
  ui.Log(dash_line);
  ui.SetProgressPosition(0);
  // Progress counts units of 100 bytes; the services hold 64 bits, and the
  // window scales a maximum of any size to its bar.
  ui.SetProgressMax(static_cast<std::int64_t>(size_total / 100));

  // Second pass: the CRCs. The pump before each file keeps the window
  // answering (and the abort button working) through many small files,
  // which the checksum routine, pumping once per 64 KiB, never pumps for.
  // The total counts the files listed, with the sizes their lines show.
  std::uint64_t listed = 0;
  std::uint64_t listed_bytes = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (failures[i]) continue;
    if (!GoOnWithNextFile(ui)) break;
    std::int64_t size = 0;
    std::uint32_t crc = 0;
    try {
      const FileSums::Sum sum = sums.Take(ui, i);
      size = sum.size;
      crc = sum.crc;
      // Aborted inside the checksum: the CRC covers part of the file only,
      // and a list must never show one.
      if (ui.AbortFlag()) break;
    } catch (const Error& e) {
      failures[i] = e.what();
      continue;
    }
    ui.Log(PadRight(names[i], name_column) + CrcHexText(crc, width) + crclist::kCrcGap +
           PadLeft(SizeText(static_cast<std::uint64_t>(size)), size_width));
    ++listed;
    listed_bytes += static_cast<std::uint64_t>(size);
  }

  // As long as the dash line: a reader ends the entries at the line of
  // dashes exactly as long as line 2. Also after an abort, so that what
  // follows is never read as entries.
  ui.Log(std::string(dash_line.size(), '-'));
  ui.Log(crclist::kTotalHead + std::to_string(listed) + crclist::kTotalFiles +
         SizeText(listed_bytes) + crclist::kTotalBytes);
  bool all_listed = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!failures[i]) continue;
    ui.Log(CrcNotComputedText(files[i], *failures[i]));
    all_listed = false;
  }
  if (ui.AbortFlag()) {
    ui.Log(Tr(kCancelledText));
    return Outcome::Aborted;
  }

  ui.SetProgressPosition(ui.ProgressMax());
  ui.MessageDlg(Tr(kCompletedBoxText), MsgKind::Information, MsgButtons::Ok);
  return all_listed ? Outcome::Done : Outcome::Failed;
}

}  // namespace

// Names below the current folder: a relative path as it stands, an
// absolute one by its bare name.
Outcome ListCrc16(Services& ui, std::span<const std::string> files) {
  return ListCrc(ui, files, CrcWidth::Crc16, {}, Reading());
}

Outcome ListCrc32(Services& ui, std::span<const std::string> files) {
  return ListCrc(ui, files, CrcWidth::Crc32, {}, Reading());
}

Outcome ListCrc(Services& ui, const Request& request) {
  return ListCrc(ui, request.files, CrcWidthOf(request.options), request.folder, request.reading);
}

}  // namespace zk
