#include "shell/drop_intake.h"

#include <algorithm>
#include <optional>

#include "core/file.h"

namespace zk {

std::string TooManyFilesText(std::size_t max_files) {
  return "ファイルが多すぎます（" + std::to_string(max_files) + "個まで）";
}

bool CollectPath(DropList& drop, const std::string& path, std::size_t max_files) {
  if (FileExists(path)) {
    if (drop.FileCount >= std::min(max_files, DropList::kMaxFiles)) return false;
    drop.FileList[drop.FileCount] = path;
    ++drop.FileCount;
    return true;
  }
  // Not a file: a folder, or nothing that can be listed, which adds nothing.
  std::optional<std::vector<FolderEntry>> entries = ListFolder(path);
  if (!entries) return true;
  std::string prefix = path;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (const FolderEntry& entry : *entries) {
    const std::string child = prefix + entry.name;
    // A link is collected only when it leads to a file. Following links to
    // folders could walk in a circle forever; the file system puts no
    // length limit on paths here that would end such a walk.
    if (entry.is_link && !FileExists(child)) continue;
    if (!CollectPath(drop, child, max_files)) return false;
  }
  return true;
}

bool CollectDrop(DropList& drop, const std::vector<std::string>& paths, std::size_t max_files) {
  drop.FileCount = 0;
  for (const std::string& path : paths)
    if (!CollectPath(drop, path, max_files)) return false;
  return true;
}

}  // namespace zk
