#include "shell/base_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/path.h"

namespace zk {

namespace {

// A dropped item without the "/" that may end it; the root stays "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool Exists(const std::string& path, bool& is_folder) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  is_folder = S_ISDIR(st.st_mode);
  return true;
}

// The folder names of a path, empty parts left out.
std::vector<std::string> PartsOf(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool HasDotDot(const std::string& path) {
  const std::vector<std::string> parts = PartsOf(path);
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
  const std::unique_ptr<char, decltype(&::free)> real(
      ::realpath(folder.empty() ? "." : folder.c_str(), nullptr), &::free);
  if (!real) return std::nullopt;
  if (is_folder) return std::string(real.get());
  const std::string real_folder = real.get();
  return (real_folder == "/" ? real_folder : real_folder + "/") + ExtractFileName(item);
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
  std::vector<std::string> common = PartsOf(ExtractFileDir(items[0]));
  for (const std::string& item : items) {
    if ((item.front() == '/') != absolute) return {};
    const std::vector<std::string> parts = PartsOf(ExtractFileDir(item));
    const auto differ = std::mismatch(common.begin(), common.end(), parts.begin(), parts.end());
    common.erase(differ.first, common.end());
  }
  std::string base = absolute ? "/" : "";
  for (const std::string& part : common) base += part + "/";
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
