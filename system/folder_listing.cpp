/*
 * Drains a FolderListing into one vector, entry by entry, in the listing's order.
 */
#include "system/folder_listing.h"

namespace zk {

std::variant<std::vector<FolderEntry>, Failure> ListFolder(const std::string& path) {
  std::variant<FolderListing, Failure> opened = FolderListing::Open(path);
  if (Failure* failure = std::get_if<Failure>(&opened)) return std::move(*failure);
  FolderListing& listing = std::get<FolderListing>(opened);
  std::vector<FolderEntry> entries;
  while (std::optional<FolderEntry> entry = listing.Next()) entries.push_back(std::move(*entry));
  // Next returns nothing on a failure too, so a partial list is dropped here.
  if (listing.Broken()) return *listing.Broken();
  return entries;
}

}  // namespace zk
