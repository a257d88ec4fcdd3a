#pragma once

// Saving the log of a run, by one rule for both front ends: whether the log
// may be saved under a name and in which form, what it must never replace,
// and what to say when it is not saved or when a list is saved outside the
// folder its names start from. Each front end acts on what the rule
// returns in its own way: the window asks its questions, the command line
// refuses with a note and a status.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checksum/algorithm.h"
#include "crclist/crc_list.h"
#include "shell/function_table.h"
#include "shell/run_result.h"
#include "system/file_faults.h"

namespace zk {

// ".sfv" in any case asks for an SFV.
bool IsSfvName(const std::string& path);

// What the log is saved as.
enum class LogForm {
  Text,     // the log's lines as they stand (SaveLogFile)
  Columns,  // the latest run's CRC list in columns, which is its log
  Sfv,      // the latest run's CRC-32 list as SFV
  Gnu,      // the latest run's list in the GNU form ("<digits>  name")
  Bsd,      // the latest run's list in the BSD form ("SHA256 (name) = <digits>")
};

// Who saves the log.
enum class LogSaver {
  // The window: the log the user sees, whenever the user asks; it asks
  // before it replaces a file.
  Window,
  // The command line: once after its one run, the log of a run that went
  // through its files, and never in place of a file that the run used.
  CommandLine,
};

// What a saver brings to the rule.
struct LogSaveContext {
  LogSaver saver = LogSaver::Window;
  // The latest run's result; nothing when no run left one (none ran, one
  // is running, an exception ended it, or the log was cleared since).
  const RunResult* latest = nullptr;
  // The command line: its run went through its files.
  bool reached_end = true;
  // The command line: why the file under the name must not be replaced, in
  // a few English words marked for the catalogs (shown through Tr());
  // nothing when it may be. cli/log_destination.h watches for it.
  std::function<std::optional<std::string>()> must_not_replace = {};
  // The form the user asked for (the window's file type, the command
  // line's --save-form); nothing: the name decides (PlanLogSave).
  std::optional<LogForm> form = std::nullopt;
};

// What the rule decides for a save under one name.
struct LogSavePlan {
  // Why the log is not saved, as the saver says it; nothing is written.
  std::optional<std::string> refusal;
  LogForm form = LogForm::Text;
  // Of the forms Columns and Sfv: the list to write, in the latest result.
  const CrcList* list = nullptr;
  // A list saved outside the folder its names start from verifies only
  // once moved there, and the saver says so: the window asks it before it
  // saves (No: another name), the command line notes it once saved.
  std::optional<std::string> outside_note;
  // The window's question before it replaces a file of the name (No:
  // another name); nothing when the name is free.
  std::optional<std::string> replace_question;
};

// The rule for a save of the log under `path`. A list is saved in the form
// asked for, else in the form its name tells: ".sfv" an SFV, a name of a
// list of digests (".sha256", "SHA256SUMS", ...) the GNU form, any other
// its columns (the bytes of its log); every other log as its text. An SFV
// is made of a CRC-32 list only, the GNU form of a hash's, the BSD form of
// a hash's or CRC-32's, and a name that tells another algorithm than the
// list's is refused: the name would mislead every program that reads it.
LogSavePlan PlanLogSave(const std::string& path, const LogSaveContext& context);

// The same rule as the command line applies it before its run, from the
// function to run and the algorithm of the list it would make: why no log of
// that run could be saved under `path`; nothing when one may be.
std::optional<std::string> SaveLogUsageError(const std::string& path, const FunctionRow& row,
                                             Algorithm algorithm,
                                             std::optional<LogForm> form = std::nullopt);

// Saves the log under `path` as `plan` says: the list in its form, an SFV
// dated with the local time of the save, or `lines`, the log's text. A
// file of that name is replaced only once the new one is complete
// (OutputFile). A plan that refuses raises zk::Error with its text before
// anything is written. A list is saved without the entry that names the
// file it is saved as (a folder listed again after its list was saved in
// it): nothing can hold its own CRC. Then the text that says so, for the
// saver to show; else nothing. A save that fails (no such folder, no right
// to write there, a full disk, a folder under the name) raises zk::Error
// with a text that names `path` and says why. The file writes through
// `faults` when given (File's test seam).
std::optional<std::string> SaveLog(const std::string& path, const LogSavePlan& plan,
                                   const std::vector<std::string>& lines,
                                   FileFaults* faults = nullptr);

// After a save under `path` failed: the line for the log that says the
// file of that name is as it was, when one is there; nothing when none is.
std::optional<std::string> UnchangedAfterFailedSave(const std::string& path);

// True when `path` would not lie in `base_folder` (empty: the current
// folder), however either is spelled: a CRC list saved there names files
// that are not below it, and verifies only once moved into that folder.
bool LiesOutside(const std::string& path, const std::string& base_folder);

}  // namespace zk
