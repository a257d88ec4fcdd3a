#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "system/error.h"
#include "system/native_handle.h"

namespace zk {

// A folder held open, against which names are taken as the *at system calls
// take them: a relative name inside the folder, an absolute one as it
// stands. It stays the folder it was opened as when the current folder
// changes, or when it is renamed meanwhile. Default-constructed it is the
// current folder, so that a name is taken as any plain path is.
class Folder {
 public:
  Folder() = default;
  // The folder that holds the file at `path`: the text before its last "/",
  // or the current folder for a bare name. A folder that cannot be reached
  // raises the system's text (Failure).
  static Folder Holding(const std::string& path);
  // The folder `relative` (folder names joined by "/", relative) below
  // `parent`, reached one part at a time without following a link: every
  // part is a real folder, so the folder found lies inside `parent`
  // whatever links stand there. Or why it cannot be entered: a part is
  // missing, is a link (LinkOnTheWay), is no folder, or cannot be opened.
  static std::variant<Folder, Failure> OpenBelow(const Folder& parent, std::string_view relative);

  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // The folder as it was named when opened, "/" included at its end; empty
  // for the current folder. For what the user reads and where dialogs open.
  const std::string& Path() const { return path_; }
  // `name` as the user knows it: an absolute name as it stands, a relative
  // one after the folder's Path.
  std::string PathOf(const std::string& name) const;

 private:
  friend struct NativeAccess;
  Folder(NativeHandle handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  NativeHandle handle_ = kNoHandle;  // owned; none for the current folder
  std::string path_;
};

}  // namespace zk
