#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "system/errno_texts_posix.h"
#include "system/file_queries.h"
#include "system/native_access_posix.h"

namespace zk {

FileStatus StatusOf(const Folder& folder, const std::string& name, Links links) {
  FileStatus status;
  struct stat st;
  if (::fstatat(NativeAccess::Fd(folder), name.c_str(), &st,
                links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    // A file where a folder of the way should be leaves nothing to find
    // under the name, as a missing one does.
    if (errno != ENOENT && errno != ENOTDIR) {
      status.kind = FileStatus::Kind::Unreadable;
      status.failure = ErrnoText(errno);
    }
    return status;
  }
  if (S_ISREG(st.st_mode))
    status.kind = FileStatus::Kind::RegularFile;
  else if (S_ISDIR(st.st_mode))
    status.kind = FileStatus::Kind::Folder;
  else if (S_ISLNK(st.st_mode))
    status.kind = FileStatus::Kind::Link;
  else
    status.kind = FileStatus::Kind::Other;
  status.size = static_cast<std::int64_t>(st.st_size);
  status.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  status.modified = {static_cast<std::int64_t>(st.st_mtim.tv_sec),
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  status.changed = {static_cast<std::int64_t>(st.st_ctim.tv_sec),
                    static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
  return status;
}

void DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) ThrowErrno(errno);
}

Rename RenameFile(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return Rename::Done;
  const int error = errno;
  if (error == EEXIST) return Rename::NameTaken;
  if (error != EINVAL && error != ENOSYS) ThrowErrno(error);
  // File systems without RENAME_NOREPLACE: link fails on an existing
  // target, so nothing is ever replaced.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return Rename::NameTaken;
    ThrowErrno(errno);
  }
  if (::unlink(from.c_str()) != 0) ThrowErrno(errno);
  return Rename::Done;
}

std::string CurrentFolder(Failure* why) {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      if (why != nullptr) *why = FailureOf(errno);
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

std::optional<std::string> RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

}  // namespace zk
