#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "system/error.h"

namespace zk {

struct FolderEntry {
  std::string name;
  bool is_folder = false;  // a real folder, not a link to one
  bool is_link = false;    // a symbolic link, whatever it points to
};

// A folder's entries one at a time, in the order the file system lists
// them, hidden ones included, "." and ".." left out: a walk handles the
// window's events between two entries of a folder that takes long to list.
// The kinds come with the names where the file system gives them there,
// so that listing a folder of many files costs no look at each file. A
// folder is opened however deep it lies: no length of path is a limit.
class FolderListing {
 public:
  // Or why the folder cannot be listed (missing, no folder, no right to it).
  static std::variant<FolderListing, Failure> Open(const std::string& path);
  FolderListing(FolderListing&& other) noexcept;
  FolderListing& operator=(FolderListing&& other) noexcept;
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;
  ~FolderListing();

  // The next entry; nothing once every entry has come, or when the listing
  // fails on the way, which Broken then tells.
  std::optional<FolderEntry> Next();
  // Why the listing ended before its last entry; nothing when it did not.
  const std::optional<Failure>& Broken() const { return broken_; }

 private:
  explicit FolderListing(void* stream) : stream_(stream) {}
  void* stream_;  // the system's listing; null once moved from
  std::optional<Failure> broken_;
};

// Every entry of a folder at once, as FolderListing gives them; or why the
// folder could not be listed, or not to its end.
std::variant<std::vector<FolderEntry>, Failure> ListFolder(const std::string& path);

}  // namespace zk
