
#include "shell/log_save.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "core/logfile.h"
#include "core/messages.h"
#include "core/text.h"
#include "crclist/column_list.h"
#include "crclist/crc_list_reader.h"
#include "crclist/digest_lines.h"
#include "crclist/sfv.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/local_time.h"
#include "system/log_name.h"
#include "system/output_file.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

// The latest run's list, if it made one.
const CrcList* ListOf(const LogSaveContext& context) {
  return context.latest != nullptr && context.latest->list ? &*context.latest->list : nullptr;
}

// Why an SFV cannot be made of `list`, as the window says it; nothing when
// it can.
std::optional<std::string> SfvRefusal(const CrcList* list) {
  if (list == nullptr) return Tr("SFVとして保存できるのは、CRCの算出で作ったCRCリストだけです");
  if (list->algorithm == Algorithm::Crc16)
    return Tr("16bitのCRCリストはSFVとして保存できません。SFVには32bitのCRCが必要です");
  if (list->algorithm != Algorithm::Crc32)
    return Fill(Tr("{0}のリストはSFVとして保存できません。SFVには32bitのCRCが必要です"),
                {std::string(InfoOf(list->algorithm).name)});
  return std::nullopt;
}

// The form a list is saved in under `path`: the one asked for, else the
// one its name tells.
LogForm ListFormOf(const std::string& path, std::optional<LogForm> asked) {
  if (asked && *asked != LogForm::Text) return *asked;
  if (IsSfvName(path)) return LogForm::Sfv;
  if (AlgorithmOfListName(ExtractFileName(path))) return LogForm::Gnu;
  return LogForm::Columns;
}

// Why `list` cannot be saved in the GNU or BSD form under `path`, as the
// window says it; nothing when it can.
std::optional<std::string> DigestLinesRefusal(const CrcList* list, bool bsd,
                                              const std::string& path) {
  if (list == nullptr)
    return Tr("チェックサムファイルとして保存できるのは、CRCの算出で作ったリストだけです");
  const std::string name(InfoOf(list->algorithm).name);
  if (!HoldsDigestLines(list->algorithm, bsd))
    return list->algorithm == Algorithm::Crc16
               ? Tr("16bitのCRCリストはチェックサムファイルとして保存できません")
               : Fill(Tr("{0}のリストはGNU形式で保存できません。BSD形式かSFVで保存してください"),
                      {name});
  // A name that says another algorithm would mislead every program that
  // reads the file by its name.
  const std::optional<Algorithm> named = AlgorithmOfListName(ExtractFileName(path));
  if (named && *named != list->algorithm)
    return Fill(Tr("「{0}」は{1}のリストの名前です。{2}のリストは別の名前で保存してください"),
                {LogName(ExtractFileName(path)), std::string(InfoOf(*named).name), name});
  return std::nullopt;
}

// Why the list cannot be saved in `form`; nothing when it can.
std::optional<std::string> FormRefusal(LogForm form, const CrcList* list, const std::string& path) {
  if (form == LogForm::Sfv) return SfvRefusal(list);
  if (form == LogForm::Gnu || form == LogForm::Bsd)
    return DigestLinesRefusal(list, form == LogForm::Bsd, path);
  return std::nullopt;
}

// Why the command line does not save its log under the name, in a few
// English words marked for the catalogs; nothing when it does.
std::optional<std::string> CommandLineObstacle(LogForm form, const std::string& path,
                                               const CrcList* list, const LogSaveContext& context) {
  // The log of a run that stopped early is no log of the run: a file of
  // that name (a good CRC list of an earlier run) keeps its place.
  if (!context.reached_end) return TrLater("the run did not reach its end");
  if (context.must_not_replace)
    if (std::optional<std::string> obstacle = context.must_not_replace()) return obstacle;
  // A list that was refused (a file another run holds) leaves no list.
  if (form == LogForm::Sfv && SfvRefusal(list))
    return TrLater("the log holds no CRC-32 list to make an SFV of");
  if (FormRefusal(form, list, path))
    return TrLater("the log holds no list that can be written in that form");
  return std::nullopt;
}

}  // namespace

bool IsSfvName(const std::string& path) {
  std::string ext = ExtractFileExt(path);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".sfv";
}

LogSavePlan PlanLogSave(const std::string& path, const LogSaveContext& context) {
  LogSavePlan plan;
  const CrcList* list = ListOf(context);
  const LogForm form = ListFormOf(path, context.form);
  if (context.saver == LogSaver::CommandLine) {
    if (std::optional<std::string> obstacle = CommandLineObstacle(form, path, list, context)) {
      plan.refusal = Fill(Tr("zkzk-cli: the log was not saved to \"{0}\": {1}"),
                          {path, Tr(obstacle->c_str())});
      return plan;
    }
  } else if (form != LogForm::Columns) {
    if (std::optional<std::string> refusal = FormRefusal(form, list, path)) {
      plan.refusal = std::move(refusal);
      return plan;
    }
  }
  if (list == nullptr) {
    plan.form = LogForm::Text;
  } else {
    plan.form = form;
    plan.list = list;
    // The list names its files from their base folder: saved in another
    // folder it finds none of them until it is moved there.
    if (LiesOutside(path, list->base_folder)) {
      const std::string& base = list->base_folder;
      plan.outside_note =
          context.saver == LogSaver::Window
              ? Fill(Tr("このCRCリストは、ファイルを「{0}」からの相対パスで記録しています。"
                        "別のフォルダに保存すると、「{0}」に移すまで比較できません。"
                        "このまま保存しますか？"),
                     {LogName(base)})
              : Fill(Tr("zkzk-cli: note: \"{0}\" names its files from \"{1}\"; it verifies only "
                        "when it lies in that folder"),
                     {path, base.empty() ? "." : base});
    }
  }
  if (context.saver == LogSaver::Window && FileExists(path))
    plan.replace_question = Fill(Tr("「{0}」と同じ名前のファイルが既にあります。置き換えますか？"),
                                 {LogName(ExtractFileName(path))});
  return plan;
}

std::optional<std::string> SaveLogUsageError(const std::string& path, const FunctionRow& row,
                                             Algorithm algorithm, std::optional<LogForm> asked) {
  const LogForm form = ListFormOf(path, asked);
  if (form == LogForm::Gnu || form == LogForm::Bsd) {
    if (!row.saves_sfv)
      return Fill(Tr("--save-log {0}: only crc-list saves a list of checksums"), {path});
    if (algorithm == Algorithm::Crc16)
      return Fill(Tr("--save-log {0}: a CRC16 list has no such form; save it as .crc"), {path});
    if (!HoldsDigestLines(algorithm, form == LogForm::Bsd))
      return Fill(Tr("--save-log {0}: a {1} list has no such form; save it as .crc or .sfv, or "
                     "with --save-form bsd"),
                  {path, std::string(InfoOf(algorithm).name)});
    if (const std::optional<Algorithm> named = AlgorithmOfListName(ExtractFileName(path));
        named && *named != algorithm)
      return Fill(Tr("--save-log {0}: the name says {1}, and the list is {2}"),
                  {path, std::string(InfoOf(*named).name), std::string(InfoOf(algorithm).name)});
    return std::nullopt;
  }
  if (form != LogForm::Sfv) return std::nullopt;
  if (!row.saves_sfv)
    return Fill(Tr("--save-log {0}: only crc-list saves an SFV (a name ending in .sfv)"), {path});
  if (algorithm == Algorithm::Crc16)
    return Fill(Tr("--save-log {0}: an SFV holds CRC-32 values; leave out --crc 16"), {path});
  if (algorithm != Algorithm::Crc32)
    return Fill(Tr("--save-log {0}: an SFV holds CRC-32 values; leave out --algorithm"), {path});
  return std::nullopt;
}

namespace {

// The plan's list without the entry that names the file the list is saved
// as, if one does (a folder listed again after its list was saved in it):
// that file is about to become this list, whose CRC it cannot hold. Its
// name, for the note, in `left_out`. Nothing when no entry names it, so
// that the list is written as it is, without a copy.
std::optional<CrcList> WithoutItself(const CrcList& list, const std::string& path,
                                     std::string& left_out) {
  const FileStatus target = StatusOf(path);
  if (target.kind != FileStatus::Kind::RegularFile) return std::nullopt;
  const std::string name = ExtractFileName(path);
  const auto is_itself = [&](const ListedFile& entry) {
    // Only a name that ends as the file's does can be it, which spares a
    // look at every file of a long list.
    if (ExtractFileName(entry.name) != name) return false;
    const FileStatus status = StatusOf(list.base_folder + entry.name);
    return status.kind == FileStatus::Kind::RegularFile && status.id == target.id;
  };
  const auto itself = std::find_if(list.entries.begin(), list.entries.end(), is_itself);
  if (itself == list.entries.end()) return std::nullopt;
  left_out = ShownName(*itself, list.cp932);
  CrcList saved = list;
  std::erase_if(saved.entries, is_itself);
  return saved;
}

// The save itself, raising the system's texts.
std::optional<std::string> Write(const std::string& path, const LogSavePlan& plan,
                                 const std::vector<std::string>& lines, FileFaults* faults) {
  if (plan.form == LogForm::Text) {
    SaveLogFile(path, lines, faults);
    return std::nullopt;
  }
  std::string left_out;
  const std::optional<CrcList> without_itself = WithoutItself(*plan.list, path, left_out);
  const CrcList& list = without_itself ? *without_itself : *plan.list;
  if (plan.form == LogForm::Columns) {
    SaveLogFile(path, ColumnListLines(list), faults);
  } else {
    const std::string text = plan.form == LogForm::Sfv
                                 ? SfvText(list, LocalTime(std::time(nullptr)))
                                 : DigestLinesText(list, plan.form == LogForm::Bsd);
    // The older file of that name stays whole until the new one is complete.
    OutputFile file(path, faults);
    file.file().Write(text.data(), text.size());
    file.Commit();
  }
  if (left_out.empty()) return std::nullopt;
  return Fill(Tr("「{0}」はこのCRCリスト自身なので、保存したリストから除きました"),
              {LogName(left_out)});
}

}  // namespace

std::optional<std::string> SaveLog(const std::string& path, const LogSavePlan& plan,
                                   const std::vector<std::string>& lines, FileFaults* faults) {
  if (plan.refusal) throw Error(*plan.refusal);
  try {
    return Write(path, plan, lines, faults);
  } catch (const Error& e) {
    // The system's text names no file, and says of a folder under the name
    // only that a number went wrong.
    const bool folder = StatusOf(path).kind == FileStatus::Kind::Folder;
    throw Error(FileFailedText(TrLater("「{0}」に保存できませんでした"), path,
                               folder ? Tr("同じ名前のフォルダがあります") : e.what()));
  }
}

std::optional<std::string> UnchangedAfterFailedSave(const std::string& path) {
  // The new file takes the name only once complete: an older one stands
  // whole.
  if (StatusOf(path).kind != FileStatus::Kind::RegularFile) return std::nullopt;
  return Fill(Tr(kUnchangedText), {LogName(path)});
}

bool LiesOutside(const std::string& path, const std::string& base_folder) {
  const std::string folder = ExtractFileDir(path);
  return !SameFile(folder.empty() ? "." : folder, base_folder.empty() ? "." : base_folder);
}

}  // namespace zk
