// The CRC list verification: every file that a saved CRC list (or SFV)
// names is looked for below the list's own folder and its CRC compared with
// the listed one. Several lists are checked one after the other, each under
// a heading of its own, and counted together at the end.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "checksum/algorithm.h"
#include "checksum/file_sums.h"
#include "core/folders_below.h"
#include "core/messages.h"
#include "core/text.h"
#include "crclist/columns.h"
#include "crclist/crc_list_format.h"
#include "crclist/crc_list_reader.h"
#include "crclist/crclist.h"
#include "crclist/digest_lines.h"
#include "crclist/sfv.h"
#include "crclist/verification.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/folder_listing.h"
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

// A file beside a download that holds its digest and nothing else, as
// many release pages publish it ("x.iso.sha256" holding the digits alone):
// a list of one entry, the file its name is of ("x.iso"). Only where the
// name tells an algorithm whose digest has as many digits.
std::optional<CrcList> SidecarList(File& file, const std::string& name) {
  const std::optional<Algorithm> algorithm = AlgorithmOfListName(name);
  const std::string stem = ExtractFileName(ChangeFileExt(name, ""));
  if (!algorithm || stem.empty() || stem == name) return std::nullopt;
  // The digits, a line end and maybe the file's name after them, which
  // the lines of the two forms would have read: a few hundred bytes.
  char head[512];
  file.Seek(0);
  const std::size_t got = file.ReadSome(head, sizeof head);
  std::string_view text(head, got);
  if (text.starts_with(sfv::kUtf8Bom)) text.remove_prefix(std::strlen(sfv::kUtf8Bom));
  const std::size_t end = text.find_first_of(" \t\r\n");
  const std::string_view digits = text.substr(0, end);
  if (end != std::string_view::npos &&
      text.find_first_not_of(" \t\r\n", end) != std::string_view::npos)
    return std::nullopt;
  if (digits.size() != 2 * InfoOf(*algorithm).bytes || !IsHexText(digits)) return std::nullopt;
  CrcList list{*algorithm, {}, false, CrcList::Form::DigestLines};
  ListedFile entry{stem, std::string(digits)};
  entry.algorithm = algorithm;
  list.entries.push_back(std::move(entry));
  return list;
}

// The list, read line by line: both passes go over the entries read here,
// so a list that changes on the disk meanwhile cannot mix two lists. A file
// that shows early that it is no list is not read further; one that the
// reader asks to start again is read again from its first byte.
// `id` is which file the list is, so that an entry naming the list itself
// is told apart.
std::optional<CrcList> ReadListFile(const Folder& folder, const std::string& name, FileId& id) {
  File file = File::OpenRead(folder, name);
  id = file.Id();
  std::optional<CrcList> list =
      ReadCrcList([&file](char* buffer, std::size_t size) { return file.ReadSome(buffer, size); },
                  [&file] { file.Seek(0); });
  if (!list) list = SidecarList(file, name);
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
// the separator of a Windows path, as lists made on Windows have it. An
// escaped name spells the file's name exactly, and is found under it alone.
std::vector<std::string> NamesOf(const ListedFile& entry, bool cp932) {
  if (entry.escaped) return {entry.name};
  struct Form {
    std::string name;
    bool cp932;
  };
  std::vector<Form> forms = {{entry.name, cp932}};
  if (cp932) {
    const std::optional<std::string> decoded = Cp932ToUtf8(entry.name);
    if (decoded && *decoded != entry.name) forms.push_back({*decoded, false});
  } else {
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
// unreadable; nothing found is missing. The name as the list spells it is
// refused as a whole when it would lead out of the folder; another spelling
// of it that would (a "\" in front, taken for a separator) is not looked
// up, and is passed over with its reason only when nothing is found: a
// file named so lies in the folder, and is found under its own name. A
// name that an escaped entry of the list spells (`exact`) is that entry's
// file: another entry does not find it under another spelling. The folders
// on a name's way are entered without following links, so that nothing
// outside the list's folder is read; the file itself may be a link,
// followed, so a link to a device counts as the device. `last` keeps the
// latest folder entered, or why it could not be, from one entry of a pass
// to the next.
Lookup LookUp(const Folder& folder, const ListedFile& entry, bool cp932,
              const std::unordered_set<std::string>& exact, FoldersBelow& last) {
  const std::vector<std::string> names = NamesOf(entry, cp932);
  if (std::optional<std::string> reason = RefusedNameReason(names.front()))
    return PassedOver{*reason};
  std::optional<Lookup> other;
  for (const std::string& name : names) {
    if (!entry.escaped && exact.contains(name)) continue;
    if (std::optional<std::string> reason = RefusedNameReason(name)) {
      if (!other) other = PassedOver{*reason};
      continue;
    }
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

constexpr std::size_t kNoJob = SIZE_MAX;

// The files that the entries of the lists checked found, by identity: what
// a dropped folder holds beyond them is covered by no list.
struct FileIdHash {
  std::size_t operator()(const FileId& id) const {
    return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};
using CoveredFiles = std::unordered_set<FileId, FileIdHash>;

// The algorithm an entry's value is of: its own, where its line named it or
// the list's name or the digits told it (TellAlgorithms), else the list's;
// nothing for a digest line that nothing tells.
std::optional<Algorithm> AlgorithmOf(const CrcList& list, const ListedFile& entry) {
  if (entry.algorithm) return entry.algorithm;
  if (list.form == CrcList::Form::DigestLines) return std::nullopt;
  return list.algorithm;
}

// The GNU lines of a list name no algorithm: the list's file name tells it,
// else the count of the digits, where either can (AlgorithmOfDigits).
void TellAlgorithms(CrcList& list, const std::string& path) {
  if (list.form != CrcList::Form::DigestLines) return;
  const std::optional<Algorithm> by_name = AlgorithmOfListName(ExtractFileName(path));
  for (ListedFile& entry : list.entries)
    if (!entry.algorithm)
      entry.algorithm = AlgorithmOfDigits(entry.crc_text.size(), by_name).algorithm;
}

// Why an entry whose algorithm nothing tells is not checked: the run says
// what it cannot tell rather than guess, since a wrong guess would call a
// good file changed.
std::string UntoldReason(const ListedFile& entry, const std::string& path, bool typed) {
  if (entry.crc_text.empty() || !IsHexText(entry.crc_text))
    return Tr("入力された値は16進数のチェックサムではありません");
  const std::optional<Algorithm> by_name = AlgorithmOfListName(ExtractFileName(path));
  const std::string digits = std::to_string(entry.crc_text.size());
  if (by_name)
    return Fill(Tr("リストの名前は{0}を示していますが、値の桁数（{1}桁）が合いません"),
                {std::string(InfoOf(*by_name).name), digits});
  const DigitsVerdict verdict = AlgorithmOfDigits(entry.crc_text.size(), std::nullopt);
  if (!verdict.ambiguous) return Fill(Tr("{0}桁の値のチェックサムには対応していません"), {digits});
  std::string names;
  for (const Algorithm candidate : verdict.candidates)
    names += (names.empty() ? "" : "/") + std::string(InfoOf(candidate).name);
  if (typed) return Fill(Tr("{0}桁の値が{1}のどれなのか分かりません"), {digits, names});
  return Fill(Tr("{0}桁の値が{1}のどれなのか分かりません。リストの名前の拡張子で示してください"),
              {digits, names});
}

// Whether a file's value, as DigestText writes it, is the listed one. A
// CRC in a list in columns byte for byte: lower-case digits there never
// match, as the lists of the program have always been read (an SFV's
// digits come in upper case from the reader). Anything else in either
// case: the sums people publish come in both, and so does the CRC-32 of
// a digest line.
bool SameDigest(const CrcList& list, Algorithm algorithm, std::string_view summed,
                std::string_view listed) {
  if (list.form == CrcList::Form::Columns && CrcWidthOf(algorithm)) return summed == listed;
  return std::equal(summed.begin(), summed.end(), listed.begin(), listed.end(),
                    [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

// The sums a check makes, planned in its first pass: one job per file that
// the entries name, under the name its first entry found it by, however
// many entries name it (by its identity: under one spelling or several,
// through a link or a hard link). The entries that name no regular file,
// or the list itself, have none.
struct SumPlan {
  std::vector<FileSums::Job> jobs;  // in the order of their first entries
  std::vector<std::size_t> job_of;  // for each entry, its file's job, or kNoJob
  // The jobs that more than one entry names: their sum is kept for the
  // entries after the first.
  std::vector<bool> shared;
  // The names found that differ from the entries' own (another spelling):
  // the jobs point at them, and at the entries' names.
  std::deque<std::string> found_names;
  std::uint64_t total = 0;  // the files' sizes, each file once
};

SumPlan PlanSums(const Folder& folder, const CrcList& list,
                 const std::unordered_set<std::string>& exact, const FileId& list_id,
                 CoveredFiles& covered) {
  SumPlan plan;
  const std::vector<ListedFile>& entries = list.entries;
  // Each entry that finds a regular file, with the file; then in the
  // file's order, which makes the entries of one file neighbours.
  struct Found {
    FileId id;
    Algorithm algorithm;
    std::uint64_t size;
    const std::string* name;
    std::size_t entry;
    // One sum serves the entries of one file and one algorithm.
    bool SameSum(const Found& other) const {
      return id == other.id && algorithm == other.algorithm;
    }
  };
  std::vector<Found> found;
  FoldersBelow way;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::optional<Algorithm> algorithm = AlgorithmOf(list, entries[index]);
    if (!algorithm) continue;
    const Lookup lookup = LookUp(folder, entries[index], list.cp932, exact, way);
    const auto* file = std::get_if<RegularFile>(&lookup);
    // The list itself, named in it (a list saved where it was made, then
    // made again): never summed, as nothing it holds can be its own CRC.
    if (file == nullptr || file->id == list_id) continue;
    covered.insert(file->id);
    const std::string* name = &entries[index].name;
    if (file->path != *name) name = &plan.found_names.emplace_back(file->path);
    found.push_back({file->id, *algorithm, static_cast<std::uint64_t>(file->size), name, index});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.id.device, a.id.inode, a.algorithm, a.entry) <
           std::tie(b.id.device, b.id.inode, b.algorithm, b.entry);
  });
  // Every entry first points at the first entry of its file, then, in the
  // entries' order, that first one gets the next job and the others take
  // its job.
  plan.job_of.assign(entries.size(), kNoJob);
  std::vector<Found> firsts;
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (k == 0 || !found[k].SameSum(found[k - 1])) firsts.push_back(found[k]);
    plan.job_of[found[k].entry] = firsts.back().entry;
  }
  found = {};
  std::sort(firsts.begin(), firsts.end(),
            [](const Found& a, const Found& b) { return a.entry < b.entry; });
  plan.jobs.reserve(firsts.size());
  plan.shared.assign(firsts.size(), false);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::size_t first = plan.job_of[index];
    if (first == kNoJob) continue;
    if (first == index) {
      const Found& file = firsts[plan.jobs.size()];
      plan.job_of[index] = plan.jobs.size();
      plan.jobs.push_back({file.name, &DigestOf(file.algorithm), &folder, true});
      plan.total += file.size;
    } else {
      plan.job_of[index] = plan.job_of[first];
      plan.shared[plan.job_of[index]] = true;
    }
  }
  return plan;
}

// A file that no job stands for, or not as the first pass found it (it
// came, went or changed between the passes): summed on its own, on this
// thread, as a job that is not summed ahead is.
FileSums::Sum SumAlone(Services& ui, const Reading& reading, const Folder& folder,
                       const std::string& name, Algorithm algorithm) {
  FileSums alone(reading, {{&name, &DigestOf(algorithm), &folder, false}});
  return alone.Take(ui, 0);
}

// Checks the list at `path`, writing each part into the log through `log`
// as it is decided: its opening, a mark per entry, its closing; a file
// that is no list gets its note only where `note_no_list`. The files its
// entries find go into `covered`. On abort, the file being summed gets no
// mark and the check ends there. Raises when the list cannot be read.
ListCheck CheckEntries(Services& ui, ListCheck check, const Folder& folder, const FileId& list_id,
                       const Reading& reading, VerificationLog& log, bool headed,
                       CoveredFiles& covered);

ListCheck CheckList(Services& ui, const std::string& path, const Reading& reading,
                    VerificationLog& log, bool note_no_list, CoveredFiles& covered) {
  ListCheck check;
  check.path = path;
  // The listed names are names of files below the list's folder.
  const Folder folder = Folder::Holding(path);
  FileId list_id;
  std::optional<CrcList> list = ReadListFile(folder, ExtractFileName(path), list_id);
  check.status =
      list && !list->entries.empty() ? ListCheck::Status::Checked : ListCheck::Status::NoList;
  if (check.status != ListCheck::Status::Checked) {
    if (note_no_list)
      for (const std::string& text : log.Opening(check)) ui.Log(text);
    return check;
  }
  check.incomplete = list->incomplete;
  TellAlgorithms(*list, path);
  check.list = std::move(*list);
  return CheckEntries(ui, std::move(check), folder, list_id, reading, log, false, covered);
}

// Checks the entries of the list that `check` holds, its path that of the
// list (or of the file whose value was typed), writing the log through
// `log`: under a heading where `headed` or where several files were
// given. The entry that names `list_id` is the list itself.
ListCheck CheckEntries(Services& ui, ListCheck check, const Folder& folder, const FileId& list_id,
                       const Reading& reading, VerificationLog& log, bool headed,
                       CoveredFiles& covered) {
  const std::string& path = check.path;
  check.headed = headed;
  for (const std::string& text : headed ? log.Heading(check) : log.Opening(check)) ui.Log(text);
  const std::vector<ListedFile>& entries = check.list.entries;
  const bool cp932 = check.list.cp932;
  check.marks.reserve(entries.size());
  {
    // First pass: the total of the sizes, for the progress bar, and the
    // files that the second pass will sum, which worker threads begin to
    // sum at once, each file once, under the name found here, against the
    // list's folder. Only the names are kept: a descriptor per file would
    // run out in a list of thousands of files in subfolders. The names of
    // the escaped entries name their files exactly: few, in most lists none.
    std::unordered_set<std::string> exact;
    for (const ListedFile& entry : entries)
      if (entry.escaped) exact.insert(entry.name);
    SumPlan plan = PlanSums(folder, check.list, exact, list_id, covered);
    FileSums sums(reading, std::move(plan.jobs));
    ui.SetProgressMax(static_cast<std::int64_t>(plan.total / 100));
    ui.SetProgressPosition(0);

    // Second pass: the marks. The look at the stop token before each entry
    // stops a run of many small files between two of them. The entries after the first of
    // a file take its sum, kept until then.
    struct Summed {
      std::string crc_text;
      std::string error;
      FileId id;
    };
    std::unordered_map<std::size_t, Summed> kept;
    std::size_t next_job = 0;
    FoldersBelow way;
    for (std::size_t index = 0; index < entries.size(); ++index) {
      const ListedFile& entry = entries[index];
      if (!ui.GoOn()) break;
      const std::size_t job = plan.job_of[index];
      // The first entry of each file comes in the jobs' order.
      const bool first = job != kNoJob && job == next_job;
      if (first) ++next_job;
      CheckedFile checked;
      const std::optional<Algorithm> algorithm = AlgorithmOf(check.list, entry);
      const Lookup found = algorithm ? LookUp(folder, entry, cp932, exact, way)
                                     : Lookup(PassedOver{UntoldReason(entry, path, check.typed)});
      const auto* file = std::get_if<RegularFile>(&found);
      if (file && file->id == list_id) {
        checked.mark = Mark::TheListItself;
      } else if (std::holds_alternative<Missing>(found)) {
        checked.mark = Mark::Missing;
      } else if (const auto* passed_over = std::get_if<PassedOver>(&found)) {
        checked.mark = Mark::Missing;
        checked.reason = passed_over->reason;
      } else {
        Summed summed;
        if (const auto* unreadable = std::get_if<Unreadable>(&found)) {
          summed.error = unreadable->reason;
        } else if (const auto it = kept.find(job);
                   !first && it != kept.end() && it->second.id == file->id) {
          summed = it->second;
        } else {
          try {
            // Under the name found now, which is the first pass's but for
            // a file that changed between the passes.
            const FileSums::Sum sum = first ? sums.Take(ui, job, file->path)
                                            : SumAlone(ui, reading, folder, file->path, *algorithm);
            summed = {DigestText(*algorithm, sum.value), "", sum.id};
          } catch (const Error& e) {
            summed = {"", e.what(), file->id};
          }
          // Aborted inside the checksum: the CRC covers part of the file
          // only and says nothing about it, so the entry gets no mark.
          if (ui.AbortFlag()) break;
          if (first && plan.shared[job]) kept[job] = summed;
        }
        checked.mark = summed.error.empty() &&
                               SameDigest(check.list, *algorithm, summed.crc_text, entry.crc_text)
                           ? Mark::Matched
                           : Mark::Differing;
        checked.reason = std::move(summed.error);
      }
      ui.Log(VerificationLog::MarkLine(ShownName(entry, cp932), checked));
      check.Add(std::move(checked));
    }
  }
  check.stopped = ui.AbortFlag() != 0;
  for (const std::string& text : VerificationLog::Closing(check)) ui.Log(text);
  return check;
}

// Whether a file's name may be that of a list beside a download: a name
// that tells an algorithm ("SHA256SUMS", "x.iso.sha256"), an SFV or a list
// in columns.
bool MayBeListBeside(const std::string& name) {
  if (AlgorithmOfListName(name)) return true;
  std::string extension = ExtractFileExt(name);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension == ".sfv" || extension == ".crc";
}

// The value the user types for a file that no list names: its digits, and
// the algorithm, told by their count or picked where the count is that of
// several. Nothing when the user cancels; an entry without an algorithm
// where nothing tells it, which the check marks with the reason.
std::optional<ListedFile> TypedEntry(Services& ui, const std::string& path) {
  const std::string name = ExtractFileName(path);
  const std::optional<std::string> answer = ui.AskText(
      {"", Fill(Tr("「{0}」の名前が載ったチェックサムのリストが同じフォルダにありません。\n"
                   "公開されているチェックサムを入力してください"),
                {LogName(name)})});
  if (!answer) return std::nullopt;
  // What a page shows around the digits (blanks, a name after them) is
  // not typed by hand: the first word is taken.
  const std::size_t begin = answer->find_first_not_of(" \t");
  const std::size_t end = begin == std::string::npos ? begin : answer->find_first_of(" \t", begin);
  std::string digits =
      begin == std::string::npos ? std::string() : answer->substr(begin, end - begin);
  ListedFile entry{name, digits};
  // Digits that are none, or of no count this program knows, are checked
  // all the same: the entry is marked with the reason (UntoldReason).
  if (digits.empty() || !IsHexText(digits)) {
    entry.crc_text = *answer;
    return entry;
  }
  const DigitsVerdict verdict = AlgorithmOfDigits(digits.size(), std::nullopt);
  entry.algorithm = verdict.algorithm;
  if (verdict.ambiguous) {
    TextQuestion which{"", Fill(Tr("{0}桁のチェックサムです。どの方式のものですか"),
                                {std::to_string(digits.size())})};
    for (const Algorithm candidate : verdict.candidates)
      which.choices.emplace_back(InfoOf(candidate).name);
    // Not picked: the entry says what could not be told.
    if (const std::optional<std::string> picked = ui.AskText(which))
      for (const Algorithm candidate : verdict.candidates)
        if (InfoOf(candidate).name == *picked) entry.algorithm = candidate;
  }
  return entry;
}

// A file dropped by its own name that is no list: a download, checked
// against the lists beside it that name it, each under its heading, and
// against nothing else (the other entries of such a list are not looked
// for). Where none names it, against the value the user types. A file
// that a dropped list has checked already is not checked again. Nothing
// checked (the user cancelled): the check that says the file is no list.
std::vector<ListCheck> CheckDownload(Services& ui, const std::string& path, const Reading& reading,
                                     VerificationLog& log, const std::vector<FileId>& checked_lists,
                                     CoveredFiles& covered) {
  const FileStatus data = StatusOf(path);
  if (data.kind == FileStatus::Kind::RegularFile && covered.contains(data.id)) return {};
  std::vector<ListCheck> checks;
  const Folder folder = Folder::Holding(path);
  if (data.kind == FileStatus::Kind::RegularFile) {
    const std::string dir = ExtractFileDir(path);
    std::vector<std::string> names;
    const auto listing = ListFolder(dir.empty() ? "." : dir);
    if (const auto* entries = std::get_if<std::vector<FolderEntry>>(&listing))
      for (const FolderEntry& entry : *entries)
        if (!entry.is_folder && MayBeListBeside(entry.name)) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      FileId list_id;
      std::optional<CrcList> list;
      try {
        list = ReadListFile(folder, name, list_id);
      } catch (const Error&) {
        continue;  // a list beside it that cannot be read names nothing
      }
      if (!list || list_id == data.id ||
          std::find(checked_lists.begin(), checked_lists.end(), list_id) != checked_lists.end())
        continue;
      TellAlgorithms(*list, name);
      // Only the entries that find this file.
      FoldersBelow way;
      std::erase_if(list->entries, [&](const ListedFile& entry) {
        const Lookup found = LookUp(folder, entry, list->cp932, {}, way);
        const auto* file = std::get_if<RegularFile>(&found);
        return file == nullptr || !(file->id == data.id);
      });
      if (list->entries.empty()) continue;
      ListCheck check;
      check.path = dir + name;
      check.list = std::move(*list);
      checks.push_back(
          CheckEntries(ui, std::move(check), folder, list_id, reading, log, true, covered));
      if (checks.back().stopped) return checks;
    }
  }
  if (!checks.empty()) return checks;
  ListCheck check;
  check.path = path;
  std::optional<ListedFile> typed;
  if (data.kind == FileStatus::Kind::RegularFile) typed = TypedEntry(ui, path);
  if (!typed) {
    check.status = ListCheck::Status::NoList;
    for (const std::string& text : log.Opening(check)) ui.Log(text);
    return {std::move(check)};
  }
  check.typed = true;
  check.list.form = CrcList::Form::DigestLines;
  check.list.entries.push_back(std::move(*typed));
  return {CheckEntries(ui, std::move(check), folder, FileId{}, reading, log, true, covered)};
}

}  // namespace

namespace {

// What the box that ends a check says beside "完了しました", from the
// check's value: what it found in the listed files, the lists it could not
// read and a list that was stopped before its end, a line each; empty when
// it found none of these.
std::string EndBoxWarning(const Verification& verification) {
  const MarkCounts total = verification.Total();
  Findings findings{total.matched + total.differing + total.missing, total.differing,
                    total.missing};
  std::uint64_t unread_lists = 0;
  bool incomplete = false;
  for (const ListCheck& list : verification.lists) {
    if (list.status == ListCheck::Status::Unreadable) ++unread_lists;
    incomplete = incomplete || list.incomplete;
    // "× " with a reason: the file could not be read, which is no change.
    for (const auto& [entry, reason] : list.reasons)
      if (list.marks[entry] == Mark::Differing) ++findings.unreadable;
  }
  findings.changed -= findings.unreadable;
  std::vector<std::string> lines;
  if (findings.Found() > 0) lines.push_back(FindingsText(findings));
  if (unread_lists == 1) lines.push_back(Tr("CRCリスト1個を読み込めませんでした"));
  if (unread_lists > 1)
    lines.push_back(
        Fill(Tr("CRCリスト{0}個を読み込めませんでした"), {std::to_string(unread_lists)}));
  if (incomplete)
    lines.push_back(
        Tr("途中で中止されたCRCリストがあり、全てのファイルが載っているとは限りません"));
  if (const std::size_t uncovered = verification.not_covered.size(); uncovered > 0)
    lines.push_back(
        Fill(Tr("どのリストにも載っていないファイルが{0}個あります"), {std::to_string(uncovered)}));
  std::string warning;
  for (const std::string& line : lines) warning += (warning.empty() ? "" : "\r\n") + line;
  return warning;
}

}  // namespace

Verification CheckCrcLists(Services& ui, std::span<const std::string> paths, const Reading& reading,
                           std::span<const std::string> dropped, const std::string& folder) {
  ui.ClearLog();
  Verification verification;
  verification.several = paths.size() != 1;
  VerificationLog log(verification.several);
  // A file that the drop named is a list, or is said to be none; one that
  // came from a dropped folder is a list, or one of the files the lists
  // are of, and is looked for among their entries at the end.
  const std::unordered_set<std::string> named(dropped.begin(), dropped.end());
  const bool by_name_only = named.empty();
  verification.coverage =
      !by_name_only && std::any_of(paths.begin(), paths.end(),
                                   [&](const std::string& path) { return !named.contains(path); });
  CoveredFiles covered;
  std::vector<std::string> data_files;
  // The files dropped by their names that are no lists: downloads, checked
  // after the lists, which may have checked them already.
  std::vector<std::string> downloads;
  std::vector<FileId> checked_lists;
  const auto take = [&](ListCheck check, bool named_file) {
    if (check.status == ListCheck::Status::NoList) {
      (named_file ? downloads : data_files).push_back(check.path);
      return;
    }
    if (check.status == ListCheck::Status::Checked)
      if (const FileStatus list = StatusOf(check.path); list.kind == FileStatus::Kind::RegularFile)
        checked_lists.push_back(list.id);
    verification.lists.push_back(std::move(check));
  };
  for (const std::string& path : paths) {
    const bool named_file = by_name_only || named.contains(path);
    if (!verification.several) {
      // A list that cannot be read ends the check with an error that names it.
      take(NamingFile(path, kReadFailedText,
                      [&] { return CheckList(ui, path, reading, log, false, covered); }),
           named_file);
      break;
    }
    try {
      take(CheckList(ui, path, reading, log, false, covered), named_file);
    } catch (const Error& e) {
      // A list that cannot be read (gone, no right to it, held by another
      // run) is named with the reason; the others are checked all the same.
      ListCheck unreadable{path, ListCheck::Status::Unreadable, e.what()};
      for (const std::string& text : log.Opening(unreadable)) ui.Log(text);
      verification.lists.push_back(std::move(unreadable));
      continue;
    }
    if (!verification.lists.empty() && verification.lists.back().stopped) break;
  }
  for (const std::string& path : downloads) {
    if (verification.Stopped()) break;
    for (ListCheck& check : CheckDownload(ui, path, reading, log, checked_lists, covered))
      verification.lists.push_back(std::move(check));
  }
  if (verification.coverage && !verification.Stopped()) {
    for (const std::string& path : data_files) {
      const FileStatus status = StatusOf(path);
      if (status.kind == FileStatus::Kind::RegularFile && covered.contains(status.id)) continue;
      verification.not_covered.push_back(path.starts_with(folder) ? path.substr(folder.size())
                                                                  : path);
    }
  }
  for (const std::string& text : log.End(verification)) ui.Log(text);
  if (OutcomeOf(verification) != Outcome::Refused) ShowEndBox(ui, EndBoxWarning(verification));
  return verification;
}

Verification CheckCrcLists(Services& ui, const Request& request) {
  return CheckCrcLists(ui, request.files, request.reading, request.dropped, request.folder);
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
