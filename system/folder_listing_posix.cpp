#include <dirent.h>
#include <sys/stat.h>

#include <utility>

#include "system/folder_listing.h"

namespace zk {

std::optional<FolderListing> FolderListing::Open(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::nullopt;
  std::string prefix = path;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return FolderListing(dir, std::move(prefix));
}

FolderListing::FolderListing(FolderListing&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), prefix_(std::move(other.prefix_)) {}

FolderListing& FolderListing::operator=(FolderListing&& other) noexcept {
  if (this != &other) {
    if (stream_ != nullptr) ::closedir(static_cast<DIR*>(stream_));
    stream_ = std::exchange(other.stream_, nullptr);
    prefix_ = std::move(other.prefix_);
  }
  return *this;
}

FolderListing::~FolderListing() {
  if (stream_ != nullptr) ::closedir(static_cast<DIR*>(stream_));
}

std::optional<FolderEntry> FolderListing::Next() {
  if (stream_ == nullptr) return std::nullopt;
  for (;;) {
    const dirent* entry = ::readdir(static_cast<DIR*>(stream_));
    if (entry == nullptr) return std::nullopt;
    FolderEntry e;
    e.name = entry->d_name;
    if (e.name == "." || e.name == "..") continue;
    // Most file systems tell the kind in the listing itself; a look at the
    // entry (lstat, which does not follow a link) is needed only where one
    // does not.
    if (entry->d_type != DT_UNKNOWN) {
      e.is_link = entry->d_type == DT_LNK;
      e.is_folder = entry->d_type == DT_DIR;
    } else {
      struct stat st;
      if (::lstat((prefix_ + e.name).c_str(), &st) == 0) {
        e.is_link = S_ISLNK(st.st_mode);
        e.is_folder = S_ISDIR(st.st_mode);
      }
    }
    return e;
  }
}

}  // namespace zk
