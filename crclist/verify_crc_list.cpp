// The CRC list verification: every file that a saved CRC list names is
// looked for in the list's own folder and its CRC compared with the listed
// one.

#include <cstdint>
#include <optional>
#include <string>

#include "checksum/crc_width.h"
#include "checksum/stream_crc.h"
#include "core/file.h"
#include "core/messages.h"
#include "core/pace.h"
#include "core/path.h"
#include "core/text.h"
#include "crclist/crc_list_format.h"
#include "crclist/crc_list_reader.h"
#include "crclist/crclist.h"

namespace zk {

namespace {

using namespace zk::crclist;

// The list's bytes, whole: both passes go over the entries read here, so a
// list that changes on the disk meanwhile cannot mix two lists. A file whose
// first line is plainly no header is not read further.
std::string ReadListFile(const Folder& folder, const std::string& name) {
  File list = File::OpenRead(folder, name);
  std::string bytes(kListProbeSize, '\0');
  std::size_t have = list.ReadSome(bytes.data(), bytes.size());
  if (have == bytes.size() && MayBeCrcList(bytes)) {
    for (std::size_t got = 1; got != 0; have += got) {
      bytes.resize(have * 2);
      got = list.ReadSome(bytes.data() + have, bytes.size() - have);
    }
  }
  bytes.resize(have);
  list.Close();
  return bytes;
}

// The file that an entry names in `folder`: by the name's own bytes first,
// then by its CP932 decoding. Folders and missing files are no file.
std::optional<std::string> FindListedFile(const Folder& folder, const ListedFile& entry) {
  if (FileExists(folder, entry.name)) return entry.name;
  if (!entry.decoded_name.empty() && FileExists(folder, entry.decoded_name))
    return entry.decoded_name;
  return std::nullopt;
}

// Opened as a file stream, so that a file that cannot be opened raises the
// error that names it. POSIX has no share modes: the file is opened for
// reading only, and another program may have it open meanwhile.
File OpenListed(const Folder& folder, const std::string& name) {
  return File::OpenStream(folder, name, File::Mode::Read);
}

}  // namespace

Outcome VerifyCrcList(Services& ui, const std::string& path) {
  ui.ClearLog();
  // The listed names are bare names of files beside the list.
  const Folder folder = Folder::Holding(path);
  const std::optional<CrcList> list = ReadCrcList(ReadListFile(folder, ExtractFileName(path)));
  if (!list || list->entries.empty()) {
    ui.Log(kBadFormatText);
    return Outcome::Refused;
  }

  // First pass: the total of the sizes, for the progress bar.
  std::uint64_t total = 0;
  for (const ListedFile& entry : list->entries) {
    if (std::optional<std::string> found = FindListedFile(folder, entry)) {
      File file = OpenListed(folder, *found);
      total += static_cast<std::uint64_t>(file.Size());
      file.Close();
    }
  }
  ui.SetProgressMax(static_cast<std::int64_t>(total / 100));
  ui.SetProgressPosition(0);

  // Second pass: the marks. Counts are 64-bit: a list of more than 65,535
  // files is counted right. The pump before each entry keeps the window
  // answering through many small files.
  std::uint64_t matched = 0;
  std::uint64_t differing = 0;
  std::uint64_t missing = 0;
  for (const ListedFile& entry : list->entries) {
    if (!GoOnWithNextFile(ui)) break;
    const std::string shown = LogName(entry.shown_name);
    const std::optional<std::string> found = FindListedFile(folder, entry);
    if (!found) {
      ui.Log(kMissingMark + shown);
      ++missing;
      continue;
    }
    File file = OpenListed(folder, *found);
    const std::int64_t size = file.Size();
    const std::string crc_text = CrcHexText(StreamCrc(ui, file, size, list->width), list->width);
    // Aborted inside the checksum: the CRC covers part of the file only and
    // says nothing about it, so the entry gets no mark.
    if (ui.AbortFlag()) break;
    file.Close();
    // Byte for byte: lower-case digits in a list never match.
    if (crc_text == entry.crc_text) {
      ui.Log(kMatchedMark + shown);
      ++matched;
    } else {
      ui.Log(kDifferingMark + shown);
      ++differing;
    }
  }
  const bool aborted = ui.AbortFlag() != 0;
  if (aborted) ui.Log(kCancelledText);

  ui.Log("\r\n" + std::string(kMatchedMark) + std::to_string(matched) + "  " + kDifferingMark +
         std::to_string(differing) + "  " + kMissingMark + std::to_string(missing));
  ui.MessageDlg(kCompletedBoxText, MsgKind::Information, MsgButtons::Ok);
  if (aborted) return Outcome::Aborted;
  return differing + missing > 0 ? Outcome::Finding : Outcome::Done;
}

Outcome VerifyCrcList(Services& ui, const Request& request) {
  return VerifyCrcList(ui, request.files.front());
}

}  // namespace zk
