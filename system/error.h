#pragma once

#include <stdexcept>
#include <string>

#include "system/version.h"  // kAppTitle, the title of the error box

namespace zk {

// The one exception type of the program. Its message is the text the user
// sees in the error box (UTF-8), so it is worded like the runtime's own
// Japanese messages. Front ends decide how to show it.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  Error(const Error&) = default;
  Error& operator=(const Error&) = default;
  // Out of line: its definition places the class's virtual table and type
  // information in error.cpp alone, rather than in every object file that
  // throws or catches an Error.
  ~Error() override;
};

// Text of the error box for an exception message: a period is appended when
// the last byte sorts after "." in code order, as the application's default
// handler has always done ("ファイルが見つかりません" gets one, "I/O エラー (5)"
// does not).
std::string ErrorBoxText(const std::string& message);

// What an open raises when another run holds the file: a refusal of that
// file rather than a failure of the disk, so the dispatch ends the run as a
// refusal with this text as its line. The text names the file.
class FileInUse : public Error {
 public:
  explicit FileInUse(const std::string& path);
  FileInUse(const FileInUse&) = default;
  FileInUse& operator=(const FileInUse&) = default;
  ~FileInUse() override;  // out of line, as Error's: one virtual table
};

// Why the system refused a name, in the seam's own kinds rather than the
// system's numbers, with the text an Error for it carries: the system's
// texts are the runtime's Japanese messages,
//   missing, a file where a folder was needed    "ファイルが見つかりません"
//   no right to it, a read-only disk             "ファイルへのアクセスが拒否されました"
//   a full disk                                  "ディスクがいっぱいです"
//   a name too long                              "ファイル名が長すぎます"
//   anything else                                "I/O エラー (number)"
// with the system's number for what has no text of its own.
struct Failure {
  enum class Kind {
    Missing,       // nothing of the name
    LinkOnTheWay,  // a link stands where a folder was to be entered
    NotAFolder,    // something else than a folder stands on the name's way
    NoAccess,      // no right to it, or to a folder on its way
    Other,
  };
  Kind kind = Kind::Other;
  std::string text;
};

// "ファイルの末尾以降を読み込みました": what a read that meets the end of
// the file before the bytes it needs raises.
std::string ReadPastEndText();
// "「path」は通常のファイルではありません": what opening a device, a FIFO or
// a socket raises.
std::string NotRegularFileText(const std::string& path);

}  // namespace zk
