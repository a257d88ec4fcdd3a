/*
 * Answers the name questions with Linux system calls. StatusOf, DeleteFile and RenameFile first
 * turn each name into a ReachedName, whose folder descriptor and name then go to the *at calls,
 * and its own error must be checked before either is used. StatusOf reports failures inside its
 * result, DeleteFile and RenameFile raise them, and CurrentFolder and RealPath return an empty
 * answer.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "system/errno_texts_posix.h"
#include "system/file_queries.h"
#include "system/long_name_posix.h"
#include "system/native_access_posix.h"

namespace zk {

FileStatus StatusOf(const Folder& folder, const std::string& name, Links links) {
  FileStatus status;
  struct stat st;
  const ReachedName reached(NativeAccess::Fd(folder), name);
  // fstatat is skipped when the name was not reached, so the error is put in errno for the branch
  // below to read either failure from one place.
  if (!reached) errno = reached.Error();
  if (!reached || ::fstatat(reached.Folder(), reached.Name(), &st,
                            links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    // A file where a folder of the way should be leaves nothing to find
    // under the name, as a missing one does.
    if (errno != ENOENT && errno != ENOTDIR) {
      status.kind = FileStatus::Kind::Unreadable;
      status.failure = ErrnoText(errno);
    }
    // Missing is the default kind, so after ENOENT or ENOTDIR the status goes back untouched.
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
  // Inode numbers repeat from one file system to the next, so the device has to be part of the id.
  status.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  status.modified = {static_cast<std::int64_t>(st.st_mtim.tv_sec),
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  status.changed = {static_cast<std::int64_t>(st.st_ctim.tv_sec),
                    static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
  return status;
}

void DeleteFile(const std::string& path) {
  const ReachedName reached(AT_FDCWD, path);
  if (!reached) ThrowErrno(reached.Error());
  // With no flags unlinkat refuses a folder, and a link is removed itself, not what it points to.
  if (::unlinkat(reached.Folder(), reached.Name(), 0) != 0) ThrowErrno(errno);
}

Rename RenameFile(const std::string& from, const std::string& to) {
  const ReachedName old_name(AT_FDCWD, from);
  if (!old_name) ThrowErrno(old_name.Error());
  const ReachedName new_name(AT_FDCWD, to);
  if (!new_name) ThrowErrno(new_name.Error());
  if (::renameat2(old_name.Folder(), old_name.Name(), new_name.Folder(), new_name.Name(),
                  RENAME_NOREPLACE) == 0)
    return Rename::Done;
  const int error = errno;
  if (error == EEXIST) return Rename::NameTaken;
  // These two lead on to the link-and-unlink way below; any other error is final.
  if (error != EINVAL && error != ENOSYS) ThrowErrno(error);
  // File systems without RENAME_NOREPLACE: link fails on an existing
  // target, so nothing is ever replaced.
  if (::linkat(old_name.Folder(), old_name.Name(), new_name.Folder(), new_name.Name(), 0) != 0) {
    if (errno == EEXIST) return Rename::NameTaken;
    ThrowErrno(errno);
  }
  // The old name goes only once the new one stands, so the file is never without a name.
  if (::unlinkat(old_name.Folder(), old_name.Name(), 0) != 0) ThrowErrno(errno);
  return Rename::Done;
}

std::string CurrentFolder(Failure* why) {
  std::string buffer(4096, '\0');
  // ERANGE means that the path and its closing zero did not fit: the buffer doubles, 4096 to 8192
  // and so on, until they do.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      if (why != nullptr) *why = FailureOf(errno);
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  // Cuts the unused tail: "/tmp" keeps 4 of the 4096 characters.
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

std::optional<std::string> RealPath(const std::string& path) {
  // Given no buffer, realpath allocates the result with malloc, so it must go back through free.
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

}  // namespace zk
