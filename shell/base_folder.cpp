#include "shell/base_folder.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "system/file_queries.h"
#include "system/path.h"

namespace zk {

namespace {

// A dropped item without the "/" that may end it; the root stays "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool Exists(const std::string& path, bool& is_folder) {
  const FileStatus status = StatusOf(path);
  if (status.kind == FileStatus::Kind::Missing || status.kind == FileStatus::Kind::Unreadable)
    return false;
  is_folder = status.kind == FileStatus::Kind::Folder;
  return true;
}

bool HasDotDot(const std::string& path) {
  const std::vector<std::string_view> parts = PathParts(path);
  return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

// The path as it lies on the disk: a folder resolved whole, a file through
// its folder (a link to a file keeps its own name, as the walk collects
// it). Nothing when it does not resolve.
std::optional<std::string> Resolved(const std::string& path) {
  const std::string item = WithoutTrailingSlash(path);
  bool is_folder = false;
  if (!Exists(item, is_folder)) return std::nullopt;
  const std::string folder = is_folder ? item : ExtractFileDir(item);
  const std::optional<std::string> real = RealPath(folder.empty() ? "." : folder);
  if (!real) return std::nullopt;
  if (is_folder) return *real;
  return (*real == "/" ? *real : *real + "/") + ExtractFileName(item);
}

}  // namespace

std::string BaseFolderOf(const std::vector<std::string>& paths) {
  std::vector<std::string> items;
  bool one_folder = false;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    const std::string item = WithoutTrailingSlash(path);
    bool is_folder = false;
    if (!Exists(item, is_folder)) continue;
    items.push_back(item);
    one_folder = is_folder;
  }
  if (items.empty()) return {};
  if (items.size() == 1 && one_folder) return items[0] == "/" ? items[0] : items[0] + "/";
  // The longest run of folder names that the folders of all items begin
  // with.
  const bool absolute = items[0].front() == '/';
  const std::string first_folder = ExtractFileDir(items[0]);
  std::vector<std::string_view> common = PathParts(first_folder);
  for (const std::string& item : items) {
    if ((item.front() == '/') != absolute) return {};
    const std::string folder = ExtractFileDir(item);
    const std::vector<std::string_view> parts = PathParts(folder);
    const auto differ = std::mismatch(common.begin(), common.end(), parts.begin(), parts.end());
    common.erase(differ.first, common.end());
  }
  std::string base = absolute ? "/" : "";
  for (const std::string_view part : common) base.append(part).append("/");
  return base;
}

std::vector<std::string> NameableDropPaths(const std::vector<std::string>& paths) {
  if (std::none_of(paths.begin(), paths.end(), HasDotDot)) return paths;
  const std::string base = BaseFolderOf(paths);
  const bool names_leave_base = std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
    return p.starts_with(base) && HasDotDot(p.substr(base.size()));
  });
  if (!names_leave_base) return paths;
  std::vector<std::string> resolved;
  for (const std::string& path : paths) resolved.push_back(Resolved(path).value_or(path));
  return resolved;
}

}  // namespace zk
