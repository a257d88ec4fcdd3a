#pragma once

// Log and box texts that several functions share, so that the same event
// reads the same everywhere. The constants are marked for the catalogs;
// whoever shows one passes it to Tr().

#include <cstdint>
#include <string>
#include <utility>

#include "core/services.h"
#include "core/text.h"
#include "system/error.h"
#include "system/log_name.h"
#include "system/translate.h"

namespace zk {

// A question answered with anything but Yes, a cancelled dialog, or the
// abort button in the functions that word it this way.
inline constexpr const char* kCancelledText = TrLater("中止しました");
// The box that ends a run that went through.
inline constexpr const char* kCompletedBoxText = TrLater("完了しました");

// The reason why a file was passed over, as it follows the file's name on
// its line.
inline std::string ReasonText(const std::string& reason) { return Fill(Tr("（{0}）"), {reason}); }

// The line of a file whose CRC could not be computed, in the functions that
// sum many files and go on with the next one: the path as the run was
// given it, escaped, and the reason.
inline std::string CrcNotComputedText(const std::string& path, const std::string& reason) {
  return Fill(Tr("「{0}」のCRCを算出できませんでした"), {LogName(path)}) + ReasonText(reason);
}

// --- a file that fails a function ---

// What failed, with the file's name for {0}; the reason follows.
inline constexpr const char* kReadFailedText = TrLater("「{0}」を読み込めませんでした");
inline constexpr const char* kWriteFailedText = TrLater("「{0}」に書き込めませんでした");
// What the log says the error left as it was: the file the function would
// have changed, or an older file under the name of one it would have made.
inline constexpr const char* kUnchangedText = TrLater("「{0}」は変更していません");
// ... and of a file that it would have made, where none stood before.
inline constexpr const char* kNotMadeText = TrLater("「{0}」は作成していません");

// The text of the error that ends a function when the file at `path`
// fails it: `what_failed` naming the file, escaped, and the system's reason.
inline std::string FileFailedText(const char* what_failed, const std::string& path,
                                  const std::string& reason) {
  return Fill(Tr(what_failed), {LogName(path)}) + ReasonText(reason);
}

// The line of a path that a drop's walk could not read (LeftOut).
inline std::string LeftOutText(const std::string& path, const std::string& reason) {
  return FileFailedText(kReadFailedText, path, reason);
}

// Runs `work`, which reads or writes the file at `path`, and gives what it
// gives. An Error it raises is raised again as FileFailedText, so that the
// box names the file: the system's own texts ("ファイルへのアクセスが拒否
// されました") never do. FileInUse passes as it is: it names its file, and
// the dispatch takes it for a refusal.
template <typename Work>
decltype(auto) NamingFile(const std::string& path, const char* what_failed, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const FileInUse&) {
    throw;
  } catch (const Error& e) {
    throw Error(FileFailedText(what_failed, path, e.what()));
  }
}

// --- the box that ends a run over many files ---

// What a check of files found, counted from its result: the files it
// checked, and of them those that differ ("× "), those that are not there
// or were not read ("△ ") and those that could not be read ("× " with the
// reason).
struct Findings {
  std::uint64_t files = 0;
  std::uint64_t changed = 0;
  std::uint64_t missing = 0;
  std::uint64_t unreadable = 0;

  std::uint64_t Found() const { return changed + missing + unreadable; }
};

// "8個中2個のファイルに問題があります（変更あり1個、見つかりません1個）":
// how many of the files a check found something in, and what, leaving out
// what it found none of. Only for findings that found something.
std::string FindingsText(const Findings& findings);

// "8個中2個のファイルを処理できませんでした。…": how many of `files` a run
// could not do because of an error, each named in the log with its reason.
std::string FailedFilesText(std::uint64_t files, std::uint64_t failed);

// The box that ends a run that went through its files: "完了しました" as
// information when `warning` is empty, which is a clean run's box as
// designed; else `warning` (FindingsText, FailedFilesText), so that a run
// that found something or failed files never ends as a clean one does.
// What the drop's walk could not read (Services::LeftOutOfRun) is named in
// the log before the box, and counted in it.
void ShowEndBox(Services& ui, std::string warning);

// "読み込めなかったフォルダかファイルが2個あります。…": the box's words for
// what a drop's walk could not read.
std::string LeftOutBoxText(std::uint64_t left_out);

}  // namespace zk
