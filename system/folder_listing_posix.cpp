#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "system/errno_texts_posix.h"
#include "system/folder_listing.h"
#include "system/long_name_posix.h"

namespace zk {

std::variant<FolderListing, Failure> FolderListing::Open(const std::string& path) {
  const ReachedName reached(AT_FDCWD, path);
  if (!reached) return FailureOf(reached.Error());
  int fd;
  do {
    fd = ::openat(reached.Folder(), reached.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return FailureOf(errno);
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    return FailureOf(error);
  }
  return FolderListing(dir);
}

FolderListing::FolderListing(FolderListing&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), broken_(std::move(other.broken_)) {}

FolderListing& FolderListing::operator=(FolderListing&& other) noexcept {
  if (this != &other) {
    if (stream_ != nullptr) ::closedir(static_cast<DIR*>(stream_));
    stream_ = std::exchange(other.stream_, nullptr);
    broken_ = std::move(other.broken_);
  }
  return *this;
}

FolderListing::~FolderListing() {
  if (stream_ != nullptr) ::closedir(static_cast<DIR*>(stream_));
}

std::optional<FolderEntry> FolderListing::Next() {
  if (stream_ == nullptr || broken_) return std::nullopt;
  DIR* dir = static_cast<DIR*>(stream_);
  for (;;) {
    // readdir says its end and its failure alike, by nothing; only errno,
    // cleared before, tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) broken_ = FailureOf(errno);
      return std::nullopt;
    }
    FolderEntry e;
    e.name = entry->d_name;
    if (e.name == "." || e.name == "..") continue;
    // Most file systems tell the kind in the listing itself; a look at the
    // entry (not following a link) is needed only where one does not.
    if (entry->d_type != DT_UNKNOWN) {
      e.is_link = entry->d_type == DT_LNK;
      e.is_folder = entry->d_type == DT_DIR;
    } else {
      struct stat st;
      if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        e.is_link = S_ISLNK(st.st_mode);
        e.is_folder = S_ISDIR(st.st_mode);
      }
    }
    return e;
  }
}

}  // namespace zk
