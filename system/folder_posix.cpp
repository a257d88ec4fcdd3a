#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "system/errno_texts_posix.h"
#include "system/folder.h"
#include "system/long_name_posix.h"
#include "system/native_access_posix.h"
#include "system/path.h"

namespace zk {

std::string Folder::PathOf(const std::string& name) const {
  return !name.empty() && name[0] == '/' ? name : path_ + name;
}

Folder Folder::Holding(const std::string& path) {
  const std::string dir = ExtractFileDir(path);
  if (dir.empty()) return Folder();
  // O_PATH: the folder is only a place to take names against, so it needs
  // no right of its own; a lookup inside it is checked as any path is.
  int fd;
  const ReachedName reached(AT_FDCWD, dir);
  if (!reached) ThrowErrno(reached.Error());
  do {
    fd = ::openat(reached.Folder(), reached.Name(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno);
  return Folder(fd, dir);
}

std::variant<Folder, Failure> Folder::OpenBelow(const Folder& parent, std::string_view relative) {
  const int parent_fd = NativeAccess::Fd(parent);
  int fd = -1;  // the folder reached so far; -1 while it is `parent`
  for (const std::string_view view : PathParts(relative)) {
    if (view == ".") continue;
    const std::string part(view);
    // O_NOFOLLOW with O_DIRECTORY: a link, to a folder or not, is no folder.
    int next;
    do {
      next = ::openat(fd >= 0 ? fd : parent_fd, part.c_str(),
                      O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (next < 0 && errno == EINTR);
    int error = errno;
    // A link is told from a file in the way, which the call alone does not.
    struct stat st;
    if (next < 0 && (error == ENOTDIR || error == ELOOP))
      error = ::fstatat(fd >= 0 ? fd : parent_fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(st.st_mode)
                  ? ELOOP
                  : ENOTDIR;
    if (fd >= 0) ::close(fd);
    if (next < 0) return FailureOf(error);
    fd = next;
  }
  std::string path =
      parent.PathOf(relative.empty() || relative.back() == '/' ? std::string(relative)
                                                               : std::string(relative) + "/");
  if (fd >= 0) return Folder(fd, std::move(path));
  // No part to open: `parent` itself, as a descriptor of its own.
  do {
    fd = ::openat(parent_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return FailureOf(errno);
  return Folder(fd, std::move(path));
}

Folder::Folder(Folder&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, kNoHandle);
    path_ = std::move(other.path_);
  }
  return *this;
}

Folder::~Folder() {
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
}

}  // namespace zk
