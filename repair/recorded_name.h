#pragma once

// Recorded names: a file name that an info or repair file carries from the
// other party, taken in the folder of the file worked on.

#include <optional>
#include <string>

#include "core/services.h"
#include "system/file.h"

namespace zk::repair {

// --- the files worked on ---
// `path` spelled from the root, as the steps show the files they were
// handed: a relative path is taken against the current folder.
std::string AbsolutePath(const std::string& path);

// Only regular files are read or written (links to them are followed): a
// FIFO would block or feed endless bytes, a device would be written to.
// Anything else that exists is refused with NotRegularFileText of `name`
// in the log, and false is returned; a name that names nothing passes, for
// the open to report it.
bool AcceptRegularFile(Services& ui, const std::string& path);
bool AcceptRegularFile(Services& ui, const Folder& folder, const std::string& name);

// --- recorded names ---
// A recorded name comes from another party's file. It is used only as a
// bare file name: not empty, not "." or "..", and holding neither "/" nor
// "\" as a character. The test runs on the characters of the name's text,
// so the second byte 0x5C of a CP932 character such as 表 is no backslash.
bool IsBareName(const std::string& recorded);

// The file that a recorded name names in `folder`: the name's raw bytes
// first, then its CP932 decoding, then that under its other spellings of
// the characters that CP932 maps one way only (OtherCp932Spellings).
// Nothing when the name is not bare or no such file exists.
std::optional<std::string> FindRecordedFile(const Folder& folder, const std::string& recorded);

// Asks the user for the file that `recorded` should have named, in
// `folder`: the pattern "*ext" from the name's extension, the name
// proposed, `title`, and `missing_text` in the log, its {0} replaced by
// the name ("「{0}」が存在しません").
// A choice is logged as "「path」に対して処理をおこないます" and returned; a
// cancel is logged as "中止しました" and gives nothing. Names in the log go
// through LogName: a recorded name is the other party's text.
std::optional<std::string> AskForFile(Services& ui, const std::string& folder,
                                      const std::string& recorded, const std::string& title,
                                      const std::string& missing_text);

// The file a recorded name led to: found in the folder of the file worked
// on, or chosen in the open dialog, whose path is taken as any path handed
// to the program is (against the current folder when relative).
struct LocatedFile {
  Folder folder;     // what `name` is taken against
  std::string name;  // as found or chosen: what the log shows
};

// FindRecordedFile in `folder`, and AskForFile when that finds nothing.
std::optional<LocatedFile> LocateRecordedFile(Services& ui, Folder folder,
                                              const std::string& recorded, const std::string& title,
                                              const std::string& missing_text);

}  // namespace zk::repair
