#pragma once

// Names of any length for the *at calls. The system refuses a name of
// PATH_MAX bytes or more (ENAMETOOLONG), but a tree may lie deeper than
// that: a walk goes down one folder at a time, and the files it finds
// must be read, renamed and written beside as any others. Nothing above the
// seam includes this.

#include <string>

namespace zk {

// `name` taken against the folder descriptor `at` (AT_FDCWD for the
// current folder), as a folder descriptor and a name short enough for the
// system: the name itself when it is, else the folders at its front
// entered a stretch at a time (links on the way followed, as the system
// follows them in a plain name) and the rest taken against the last one.
// The descriptor it opens is its own and closed with it.
class ReachedName {
 public:
  // `name` must outlive this: a short one is used where it stands.
  ReachedName(int at, const std::string& name);
  ReachedName(int at, std::string&& name) = delete;
  ReachedName(const ReachedName&) = delete;
  ReachedName& operator=(const ReachedName&) = delete;
  ~ReachedName();

  // Whether the folders at the front could be entered; else `Error()` is
  // the system's number, and the name must not be used.
  explicit operator bool() const { return error_ == 0; }
  int Error() const { return error_; }
  int Folder() const { return folder_; }
  const char* Name() const { return name_; }

 private:
  int folder_;
  const char* name_;
  int owned_ = -1;  // the descriptor of a folder entered, or none
  std::string rest_;
  int error_ = 0;
};

}  // namespace zk
