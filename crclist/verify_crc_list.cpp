// The CRC list verification: every file that a saved CRC list (or SFV)
// names is looked for below the list's own folder and its CRC compared with
// the listed one. Several lists are checked one after the other, each under
// a heading of its own, and counted together at the end.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "checksum/crc_width.h"
#include "checksum/file_sums.h"
#include "core/folders_below.h"
#include "core/messages.h"
#include "core/pace.h"
#include "core/text.h"
#include "crclist/crc_list_format.h"
#include "crclist/crc_list_reader.h"
#include "crclist/crclist.h"
#include "crclist/verification.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

using namespace zk::crclist;

// Reasons why an entry is not read.
constexpr const char* kOutsideFolderText = TrLater("リストのあるフォルダの外を指しています");
constexpr const char* kUnusableNameText = TrLater("ファイル名として使えない名前です");
constexpr const char* kNotRegularText = TrLater("通常のファイルではありません");
// A folder on the name's way is a link, which may lead anywhere.
std::string ThroughLinkText() { return Tr("フォルダへのリンクを経由しています"); }

// The list, read line by line: both passes go over the entries read here,
// so a list that changes on the disk meanwhile cannot mix two lists. A file
// that shows early that it is no list is not read further.
// `id` is which file the list is, so that an entry naming the list itself
// is told apart.
std::optional<CrcList> ReadListFile(const Folder& folder, const std::string& name, FileId& id) {
  File file = File::OpenRead(folder, name);
  id = file.Id();
  std::optional<CrcList> list =
      ReadCrcList([&file](char* buffer, std::size_t size) { return file.ReadSome(buffer, size); });
  file.Close();
  return list;
}

// Why a listed name is not looked up at all; nothing when it may be. A list
// speaks of the files below its folder: a name from the root or through
// ".." would let a list probe any file of the system, and a zero byte would
// end the name early, on another file.
std::optional<std::string> RefusedNameReason(const std::string& name) {
  if (name.find('\0') != std::string::npos) return Tr(kUnusableNameText);
  if (!name.empty() && name.front() == '/') return Tr(kOutsideFolderText);
  for (const std::string_view part : PathParts(name))
    if (part == "..") return Tr(kOutsideFolderText);
  return std::nullopt;
}

// The names an entry may be found under, in this order: the list's bytes,
// their CP932 decoding (a CP932 list's names on a UTF-8 system) or, in a
// UTF-8 list, their CP932 encoding (a file unpacked with CP932 names); each
// as it stands, then (a UTF-8 one) under its other spellings of the characters
// that CP932 maps one way only, and then, when it holds "\", with "\" as
// the separator of a Windows path, as lists made on Windows have it.
std::vector<std::string> NamesOf(const ListedFile& entry, bool cp932) {
  struct Form {
    std::string name;
    bool cp932;
  };
  std::vector<Form> forms = {{entry.name, cp932}};
  if (!entry.decoded_name.empty()) {
    forms.push_back({entry.decoded_name, false});
  } else if (!cp932) {
    const std::optional<std::string> encoded = Utf8ToCp932(entry.name);
    if (encoded && *encoded != entry.name) forms.push_back({*encoded, true});
  }
  std::vector<std::string> names;
  for (const Form& form : forms) {
    names.push_back(form.name);
    // A UTF-8 name also under its other spellings of the characters that
    // CP932 maps one way only (the dashes, tildes and the yen sign), before
    // a backslash in it is taken for a separator.
    if (IsValidUtf8(form.name))
      for (std::string& spelling : OtherCp932Spellings(form.name))
        names.push_back(std::move(spelling));
    std::string separated = SlashSeparated(form.name, form.cp932);
    if (separated != form.name) names.push_back(std::move(separated));
  }
  return names;
}

// What an entry's name finds below the list's folder.
struct RegularFile {
  std::string path;  // the name that found it, relative to the list's folder
  std::int64_t size;
  FileId id;
};
struct Missing {};
struct PassedOver {  // not read: "△ " with the reason
  std::string reason;
};
struct Unreadable {  // an error: "× " with the reason
  std::string reason;
};
using Lookup = std::variant<RegularFile, Missing, PassedOver, Unreadable>;

// The names of NamesOf in order; the first regular file found counts. Else
// the first thing found that is no regular file is passed over, and a name
// that cannot be looked up (no right to a folder on its way, too long) is
// unreadable; nothing found is missing. The folders on a name's way are
// entered without following links, so that nothing outside the list's
// folder is read; the file itself may be a link, followed, so a link to a
// device counts as the device. `last` keeps the latest folder entered, or
// why it could not be, from one entry of a pass to the next.
Lookup LookUp(const Folder& folder, const ListedFile& entry, bool cp932, FoldersBelow& last) {
  const std::vector<std::string> names = NamesOf(entry, cp932);
  for (const std::string& name : names)
    if (std::optional<std::string> reason = RefusedNameReason(name)) return PassedOver{*reason};
  std::optional<Lookup> other;
  for (const std::string& name : names) {
    std::shared_ptr<const Folder> below;
    const std::string file_name = ExtractFileName(name);
    if (const std::string way = ExtractFileDir(name); !way.empty()) {
      FoldersBelow::Way entered = last.Enter(folder, way);
      if (const Failure* failure = std::get_if<Failure>(&entered)) {
        if (!other && failure->kind == Failure::Kind::LinkOnTheWay)
          other = PassedOver{ThroughLinkText()};
        else if (!other && failure->kind != Failure::Kind::Missing &&
                 failure->kind != Failure::Kind::NotAFolder)
          other = Unreadable{failure->text};
        continue;
      }
      below = std::get<std::shared_ptr<const Folder>>(std::move(entered));
    }
    const FileStatus status = StatusOf(below ? *below : folder, file_name);
    if (status.kind == FileStatus::Kind::RegularFile)
      return RegularFile{name, status.size, status.id};
    if (status.kind == FileStatus::Kind::Unreadable) {
      if (!other) other = Unreadable{status.failure};
    } else if (status.kind != FileStatus::Kind::Missing && !other) {
      other = PassedOver{Tr(kNotRegularText)};
    }
  }
  if (other) return std::move(*other);
  return Missing{};
}

// Checks the list at `path`, writing each part into the log through `log`
// as it is decided: its opening, a mark per entry, its closing. On abort,
// the file being summed gets no mark and the check ends there. Raises when
// the list cannot be read.
ListCheck CheckList(Services& ui, const std::string& path, const Reading& reading,
                    VerificationLog& log) {
  ListCheck check;
  check.path = path;
  // The listed names are names of files below the list's folder.
  const Folder folder = Folder::Holding(path);
  FileId list_id;
  const std::optional<CrcList> list = ReadListFile(folder, ExtractFileName(path), list_id);
  check.status =
      list && !list->entries.empty() ? ListCheck::Status::Checked : ListCheck::Status::NoList;
  for (const std::string& text : log.Opening(check)) ui.Log(text);
  if (check.status != ListCheck::Status::Checked) return check;
  check.incomplete = list->incomplete;

  // First pass: the total of the sizes, for the progress bar, and the
  // files that the second pass will sum, which worker threads begin to sum
  // at once: one job per entry, under the name found here, against the
  // list's folder. Only the names are kept: a descriptor per file would
  // run out in a list of thousands of files in subfolders.
  std::uint64_t total = 0;
  FoldersBelow first_way;
  std::vector<std::string> found_names(list->entries.size());
  std::vector<FileSums::Job> jobs;
  jobs.reserve(list->entries.size());
  for (std::size_t index = 0; index < list->entries.size(); ++index) {
    const Lookup found = LookUp(folder, list->entries[index], list->cp932, first_way);
    const auto* file = std::get_if<RegularFile>(&found);
    // The list itself, named in it (a list saved where it was made, then
    // made again): never summed, as nothing it holds can be its own CRC.
    if (file && file->id == list_id) file = nullptr;
    if (file) {
      total += static_cast<std::uint64_t>(file->size);
      found_names[index] = file->path;
    }
    jobs.push_back({&found_names[index], &CrcDigest(list->width), &folder, file != nullptr});
  }
  FileSums sums(reading, std::move(jobs));
  ui.SetProgressMax(static_cast<std::int64_t>(total / 100));
  ui.SetProgressPosition(0);

  // Second pass: the marks. The pump before each entry keeps the window
  // answering through many small files.
  FoldersBelow second_way;
  for (std::size_t index = 0; index < list->entries.size(); ++index) {
    const ListedFile& entry = list->entries[index];
    if (!GoOnWithNextFile(ui)) break;
    CheckedFile checked{entry.shown_name};
    const Lookup found = LookUp(folder, entry, list->cp932, second_way);
    const auto* file = std::get_if<RegularFile>(&found);
    if (file && file->id == list_id) {
      checked.mark = Mark::TheListItself;
    } else if (std::holds_alternative<Missing>(found)) {
      checked.mark = Mark::Missing;
    } else if (const auto* passed_over = std::get_if<PassedOver>(&found)) {
      checked.mark = Mark::Missing;
      checked.reason = passed_over->reason;
    } else {
      std::string crc_text;
      std::string error;
      if (const auto* unreadable = std::get_if<Unreadable>(&found)) {
        error = unreadable->reason;
      } else {
        try {
          // Under the name found now, which is the first pass's but for a
          // file that changed between the passes.
          const FileSums::Sum sum = sums.Take(ui, index, file->path);
          crc_text = CrcHexText(sum.Crc(), list->width);
        } catch (const Error& e) {
          error = e.what();
        }
        // Aborted inside the checksum: the CRC covers part of the file only
        // and says nothing about it, so the entry gets no mark.
        if (ui.AbortFlag()) break;
      }
      // Byte for byte: lower-case digits in a list in columns never match
      // (an SFV's digits come in upper case from the reader).
      checked.mark = error.empty() && crc_text == entry.crc_text ? Mark::Matched : Mark::Differing;
      checked.reason = std::move(error);
    }
    ui.Log(VerificationLog::MarkLine(checked));
    check.files.push_back(std::move(checked));
  }
  check.stopped = ui.AbortFlag() != 0;
  for (const std::string& text : VerificationLog::Closing(check)) ui.Log(text);
  return check;
}

}  // namespace

Verification CheckCrcLists(Services& ui, std::span<const std::string> paths,
                           const Reading& reading) {
  ui.ClearLog();
  Verification verification;
  verification.several = paths.size() != 1;
  VerificationLog log(verification.several);
  for (const std::string& path : paths) {
    if (!verification.several) {
      verification.lists.push_back(CheckList(ui, path, reading, log));
      break;
    }
    try {
      verification.lists.push_back(CheckList(ui, path, reading, log));
    } catch (const Error& e) {
      // A list that cannot be read (gone, no right to it, held by another
      // run) is named with the reason; the others are checked all the same.
      ListCheck unreadable{path, ListCheck::Status::Unreadable, e.what()};
      for (const std::string& text : log.Opening(unreadable)) ui.Log(text);
      verification.lists.push_back(std::move(unreadable));
      continue;
    }
    if (verification.lists.back().stopped) break;
  }
  for (const std::string& text : log.End(verification)) ui.Log(text);
  if (OutcomeOf(verification) != Outcome::Refused)
    ui.MessageDlg(Tr(kCompletedBoxText), MsgKind::Information, MsgButtons::Ok);
  return verification;
}

Verification CheckCrcLists(Services& ui, const Request& request) {
  return CheckCrcLists(ui, request.files, request.reading);
}

// How a check of lists ends: no list at all, then an abort, then an error,
// then anything that is not "◎ " (a mark, an incomplete list) decide.
Outcome OutcomeOf(const Verification& verification) {
  if (verification.CheckedLists() == 0 && verification.AllRead()) return Outcome::Refused;
  if (verification.Stopped()) return Outcome::Aborted;
  if (!verification.AllRead()) return Outcome::Failed;
  const bool finding = std::any_of(verification.lists.begin(), verification.lists.end(),
                                   [](const ListCheck& list) { return list.HasFinding(); });
  return finding ? Outcome::Finding : Outcome::Done;
}

Outcome VerifyCrcList(Services& ui, const std::string& path, const Reading& reading) {
  return OutcomeOf(CheckCrcLists(ui, std::span<const std::string>(&path, 1), reading));
}

Outcome VerifyCrcLists(Services& ui, std::span<const std::string> paths, const Reading& reading) {
  return OutcomeOf(CheckCrcLists(ui, paths, reading));
}

}  // namespace zk
