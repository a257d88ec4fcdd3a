#include "system/folder_listing.h"

namespace zk {

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path) {
  std::optional<FolderListing> listing = FolderListing::Open(path);
  if (!listing) return std::nullopt;
  std::vector<FolderEntry> entries;
  while (std::optional<FolderEntry> entry = listing->Next()) entries.push_back(std::move(*entry));
  return entries;
}

}  // namespace zk
