// The CRC list verification: every file that a saved CRC list names is
// looked for in the list's own folder and its CRC compared with the listed
// one.

#include <errno.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "checksum/crc_width.h"
#include "checksum/file_sums.h"
#include "core/error.h"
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

// Reasons why an entry is not read.
constexpr char kOutsideFolderText[] = "リストのあるフォルダの外を指しています";
constexpr char kUnusableNameText[] = "ファイル名として使えない名前です";
constexpr char kNotRegularText[] = "通常のファイルではありません";
// Said after the summary of a list saved from a stopped report.
constexpr char kIncompleteListText[] =
    "このCRCリストは途中で中止されたもので、全てのファイルが載っているとは限りません";

// The list, read line by line: both passes go over the entries read here,
// so a list that changes on the disk meanwhile cannot mix two lists. A file
// that shows early that it is no list is not read further.
std::optional<CrcList> ReadListFile(const Folder& folder, const std::string& name) {
  File file = File::OpenRead(folder, name);
  std::optional<CrcList> list =
      ReadCrcList([&file](char* buffer, std::size_t size) { return file.ReadSome(buffer, size); });
  file.Close();
  return list;
}

// Why a listed name is not looked up at all; nothing when it may be. A list
// speaks of the files beside it: a name from the root or through ".." would
// let a list probe any file of the system, and a zero byte would end the
// name early, on another file.
std::optional<std::string> RefusedNameReason(const std::string& name) {
  if (name.find('\0') != std::string::npos) return kUnusableNameText;
  if (!name.empty() && name.front() == '/') return kOutsideFolderText;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return kOutsideFolderText;
    start = end + 1;
  }
  return std::nullopt;
}

// What an entry's name finds in the list's folder.
struct RegularFile {
  std::string name;  // as found: the list's bytes or their CP932 decoding
  std::int64_t size;
};
struct Missing {};
struct PassedOver {  // not read: "△ " with the reason
  std::string reason;
};
struct Unreadable {  // an error: "× " with the reason
  std::string reason;
};
using Lookup = std::variant<RegularFile, Missing, PassedOver, Unreadable>;

// The name's own bytes first, then its CP932 decoding; the first regular
// file found counts. Else the first thing found that is no regular file is
// passed over, and a name that cannot be looked up (no right to a folder on
// its way, too long) is unreadable; nothing found is missing. Links are
// followed, so a link to a device counts as the device.
Lookup LookUp(const Folder& folder, const ListedFile& entry) {
  for (const std::string* name : {&entry.name, &entry.decoded_name})
    if (std::optional<std::string> reason = RefusedNameReason(*name)) return PassedOver{*reason};
  std::optional<Lookup> other;
  for (const std::string* name : {&entry.name, &entry.decoded_name}) {
    if (name->empty() && name == &entry.decoded_name) continue;
    struct stat st;
    if (::fstatat(folder.Fd(), name->c_str(), &st, 0) == 0) {
      if (S_ISREG(st.st_mode)) return RegularFile{*name, static_cast<std::int64_t>(st.st_size)};
      if (!other) other = PassedOver{kNotRegularText};
    } else if (errno != ENOENT && errno != ENOTDIR && !other) {
      other = Unreadable{ErrnoText(errno)};
    }
  }
  if (other) return *other;
  return Missing{};
}

}  // namespace

Outcome VerifyCrcList(Services& ui, const std::string& path, const Reading& reading) {
  ui.ClearLog();
  // The listed names are names of files beside the list.
  const Folder folder = Folder::Holding(path);
  const std::optional<CrcList> list = ReadListFile(folder, ExtractFileName(path));
  if (!list || list->entries.empty()) {
    ui.Log(kBadFormatText);
    return Outcome::Refused;
  }

  // First pass: the total of the sizes, for the progress bar, and the
  // files that the second pass will sum, which worker threads begin to sum
  // at once: one job per entry, under the name found here.
  std::uint64_t total = 0;
  std::vector<FileSums::Job> jobs;
  jobs.reserve(list->entries.size());
  for (const ListedFile& entry : list->entries) {
    const Lookup found = LookUp(folder, entry);
    const auto* file = std::get_if<RegularFile>(&found);
    if (file) total += static_cast<std::uint64_t>(file->size);
    const std::string* name = !file                      ? nullptr
                              : file->name == entry.name ? &entry.name
                                                         : &entry.decoded_name;
    jobs.push_back({name, list->width, &folder, file != nullptr});
  }
  FileSums sums(reading, std::move(jobs));
  ui.SetProgressMax(static_cast<std::int64_t>(total / 100));
  ui.SetProgressPosition(0);

  // Second pass: the marks. Counts are 64-bit: a list of more than 65,535
  // files is counted right. The pump before each entry keeps the window
  // answering through many small files.
  std::uint64_t matched = 0;
  std::uint64_t differing = 0;
  std::uint64_t missing = 0;
  bool all_read = true;
  for (std::size_t index = 0; index < list->entries.size(); ++index) {
    const ListedFile& entry = list->entries[index];
    if (!GoOnWithNextFile(ui)) break;
    const std::string shown = LogName(entry.shown_name);
    const Lookup found = LookUp(folder, entry);
    if (std::holds_alternative<Missing>(found)) {
      ui.Log(kMissingMark + shown);
      ++missing;
      continue;
    }
    if (const auto* passed_over = std::get_if<PassedOver>(&found)) {
      ui.Log(kMissingMark + shown + ReasonText(passed_over->reason));
      ++missing;
      continue;
    }
    std::string crc_text;
    std::string error;
    if (const auto* unreadable = std::get_if<Unreadable>(&found)) {
      error = unreadable->reason;
    } else {
      try {
        // Under the name found now, which is the first pass's but for a
        // file that changed between the passes.
        const FileSums::Sum sum = sums.Take(ui, index, std::get<RegularFile>(found).name);
        crc_text = CrcHexText(sum.crc, list->width);
      } catch (const Error& e) {
        error = e.what();
      }
      // Aborted inside the checksum: the CRC covers part of the file only
      // and says nothing about it, so the entry gets no mark.
      if (ui.AbortFlag()) break;
    }
    if (!error.empty()) {
      ui.Log(kDifferingMark + shown + ReasonText(error));
      ++differing;
      all_read = false;
    } else if (crc_text == entry.crc_text) {
      // Byte for byte: lower-case digits in a list never match.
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
  if (list->incomplete) ui.Log(kIncompleteListText);
  ui.MessageDlg(kCompletedBoxText, MsgKind::Information, MsgButtons::Ok);
  if (aborted) return Outcome::Aborted;
  if (!all_read) return Outcome::Failed;
  return differing + missing > 0 || list->incomplete ? Outcome::Finding : Outcome::Done;
}

Outcome VerifyCrcList(Services& ui, const Request& request) {
  return VerifyCrcList(ui, request.files.front(), request.reading);
}

}  // namespace zk
