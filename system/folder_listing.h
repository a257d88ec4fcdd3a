#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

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
// so that listing a folder of many files costs no look at each file.
class FolderListing {
 public:
  // Nothing when the folder cannot be listed.
  static std::optional<FolderListing> Open(const std::string& path);
  FolderListing(FolderListing&& other) noexcept;
  FolderListing& operator=(FolderListing&& other) noexcept;
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;
  ~FolderListing();

  // The next entry; nothing once every entry has come, or when the listing
  // fails on the way.
  std::optional<FolderEntry> Next();

 private:
  FolderListing(void* stream, std::string prefix) : stream_(stream), prefix_(std::move(prefix)) {}
  void* stream_;        // the system's listing; null once moved from
  std::string prefix_;  // the folder's path with "/" at its end
};

// Every entry of a folder at once, as FolderListing gives them. Nothing
// when the folder cannot be listed.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path);

}  // namespace zk
