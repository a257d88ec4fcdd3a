#include "shell/drop_intake.h"

#include <algorithm>
#include <optional>

#include "core/file.h"
#include "core/output_file.h"

namespace zk {

std::string TooManyFilesText(std::size_t max_files) {
  return "ファイルが多すぎます（" + std::to_string(max_files) + "個まで）";
}

bool CollectPath(std::vector<std::string>& files, const std::string& path, std::size_t max_files) {
  if (FileExists(path)) {
    if (files.size() >= std::min(max_files, kMaxDropFiles)) return false;
    files.push_back(path);
    return true;
  }
  // Not a file: a folder, or nothing that can be listed, which adds nothing.
  std::optional<std::vector<FolderEntry>> entries = ListFolder(path);
  if (!entries) return true;
  std::string prefix = path;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (const FolderEntry& entry : *entries) {
    // What a killed run of this program may have left of an output file
    // is nobody's input: tagged or listed, it would only spread.
    if (IsOutputTemporaryName(entry.name)) continue;
    const std::string child = prefix + entry.name;
    // A link is collected only when it leads to a file. Following links to
    // folders could walk in a circle forever; the file system puts no
    // length limit on paths here that would end such a walk.
    if (entry.is_link && !FileExists(child)) continue;
    if (!CollectPath(files, child, max_files)) return false;
  }
  return true;
}

bool CollectDrop(std::vector<std::string>& files, const std::vector<std::string>& paths,
                 std::size_t max_files) {
  files.clear();
  for (const std::string& path : paths)
    if (!CollectPath(files, path, max_files)) return false;
  return true;
}

}  // namespace zk
