/*
 * Answers yes-or-no questions about names by taking one StatusOf look per name and reading its
 * kind or id. The plain-path forms hand a default Folder, the current folder, to the folder forms.
 * Links are followed, and a failed look comes out as false.
 */
#include "system/file_queries.h"

namespace zk {

FileStatus StatusOf(const std::string& path, Links links) {
  return StatusOf(Folder(), path, links);
}

bool IsRegularFile(const std::string& path) { return IsRegularFile(Folder(), path); }

bool IsRegularFile(const Folder& folder, const std::string& name) {
  return StatusOf(folder, name).kind == FileStatus::Kind::RegularFile;
}

bool SameFile(const std::string& a, const std::string& b) {
  return SameFile(Folder(), a, Folder(), b);
}

bool SameFile(const Folder& folder_a, const std::string& a, const Folder& folder_b,
              const std::string& b) {
  // A failed look leaves the id unset, so two missing names could otherwise pass for one file.
  const auto found = [](const FileStatus& status) {
    return status.kind != FileStatus::Kind::Missing && status.kind != FileStatus::Kind::Unreadable;
  };
  const FileStatus status_a = StatusOf(folder_a, a);
  if (!found(status_a)) return false;
  const FileStatus status_b = StatusOf(folder_b, b);
  return found(status_b) && status_a.id == status_b.id;
}

bool FileExists(const std::string& path) { return FileExists(Folder(), path); }

bool FileExists(const Folder& folder, const std::string& name) {
  const FileStatus::Kind kind = StatusOf(folder, name).kind;
  // Other passes, so a device or a FIFO counts as existing.
  return kind != FileStatus::Kind::Missing && kind != FileStatus::Kind::Unreadable &&
         kind != FileStatus::Kind::Folder;
}

bool FolderExists(const Folder& folder, const std::string& name) {
  return StatusOf(folder, name).kind == FileStatus::Kind::Folder;
}

}  // namespace zk
