// The CRC list report: one line a file, in columns wide enough for the
// widest name and size, so that the saved log reads back as a CRC list.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "checksum/crc_width.h"
#include "checksum/crc_width_option.h"
#include "checksum/stream_crc.h"
#include "core/file.h"
#include "core/messages.h"
#include "core/pace.h"
#include "core/path.h"
#include "core/text.h"
#include "crclist/columns.h"
#include "crclist/crc_list_format.h"
#include "crclist/crclist.h"

namespace zk {

namespace {

// A file's name as the list shows it: what follows the last "/", in UTF-8
// (a name in CP932 bytes is decoded, so that a saved CP932 list holds its
// original bytes again), control characters escaped.
std::string ListedName(const std::string& path) {
  return LogName(RecordedNameText(ExtractFileName(path)));
}

// Opened as a file stream: a file that cannot be opened raises the error
// that names it. POSIX has no share modes, so the file is opened for
// reading only; other programs may still write it meanwhile.
File OpenListed(const std::string& path) { return File::OpenStream(path, File::Mode::Read); }

Outcome ListCrc(Services& ui, std::span<const std::string> files, CrcWidth width) {
  ui.ClearLog();
  std::size_t name_width = crclist::kMinNameWidth;
  std::size_t size_width = crclist::kMinSizeWidth;
  std::uint64_t total = 0;

  // First pass: the widths and the total, from the sizes alone, so that
  // the columns are known before the first line. Every file is opened, so
  // one that cannot be read ends the run before anything is written.
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const std::string& path : files) {
    names.push_back(ListedName(path));
    name_width = std::max(name_width, Cp932Width(names.back()));
    File file = OpenListed(path);
    const auto size = static_cast<std::uint64_t>(file.Size());
    total += size;
    size_width = std::max(size_width, SizeText(size).size());
    file.Close();
  }

  const std::size_t name_column = name_width + crclist::kNameGap;
  ui.Log(PadRight(crclist::kHeaderName, name_column) + crclist::HeaderTail(width));
  const std::string dash_line =
      std::string(name_width, '-') + crclist::DashMiddle(width) + std::string(size_width, '-');
  ui.Log(dash_line);
  ui.SetProgressPosition(0);
  // Progress counts units of 100 bytes; the services hold 64 bits, and the
  // window scales a maximum of any size to its bar.
  ui.SetProgressMax(static_cast<std::int64_t>(total / 100));

  // Second pass: the CRCs. The pump before each file keeps the window
  // answering (and the abort button working) through many small files,
  // which the checksum routine, pumping once per 64 KiB, never pumps for.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!GoOnWithNextFile(ui)) break;
    File file = OpenListed(files[i]);
    const std::int64_t size = file.Size();
    const std::uint32_t crc = StreamCrc(ui, file, size, width);
    // Aborted inside the checksum: the CRC covers part of the file only,
    // and a list must never show one.
    if (ui.AbortFlag()) break;
    file.Close();
    ui.Log(PadRight(names[i], name_column) + CrcHexText(crc, width) + crclist::kCrcGap +
           PadLeft(SizeText(static_cast<std::uint64_t>(size)), size_width));
  }
  if (ui.AbortFlag()) {
    ui.Log(kCancelledText);
    return Outcome::Aborted;
  }

  ui.SetProgressPosition(ui.ProgressMax());
  // As long as the dash line: a reader ends the entries at the line of
  // dashes exactly as long as line 2.
  ui.Log(std::string(dash_line.size(), '-'));
  ui.Log(crclist::kTotalHead + std::to_string(files.size()) + crclist::kTotalFiles +
         SizeText(total) + crclist::kTotalBytes);
  ui.MessageDlg(kCompletedBoxText, MsgKind::Information, MsgButtons::Ok);
  return Outcome::Done;
}

}  // namespace

Outcome ListCrc16(Services& ui, std::span<const std::string> files) {
  return ListCrc(ui, files, CrcWidth::Crc16);
}

Outcome ListCrc32(Services& ui, std::span<const std::string> files) {
  return ListCrc(ui, files, CrcWidth::Crc32);
}

Outcome ListCrc(Services& ui, const Request& request) {
  if (CrcWidthOf(request.options) == CrcWidth::Crc16) return ListCrc16(ui, request.files);
  return ListCrc32(ui, request.files);
}

}  // namespace zk
