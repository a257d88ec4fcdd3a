#include "shell/command_line_paths.h"

#include "system/path.h"

namespace zk {

std::string DropPathFromArgument(const std::string& path, const std::string& current_folder) {
  if (path.empty()) return path;
  const bool rooted = !PathRoot(path).empty();
  if (!rooted && current_folder.empty()) return path;
  const std::string full = rooted ? path : current_folder + "/" + path;
  // The root as written but with "/" between its names and none at its
  // end: nothing for Linux's "/", "C:" for a drive, "//server/share".
  const std::string_view root = PathRoot(full);
  const bool separated = !root.empty() && (root.back() == '/' || root.back() == '\\');
  std::string clean(root.substr(0, root.size() - (separated ? 1 : 0)));
  for (char& c : clean)
    if (c == '\\') c = '/';
  const std::size_t root_size = clean.size();
  for (const std::string_view part : PathParts(std::string_view(full).substr(root.size())))
    if (part != ".") clean.append("/").append(part);
  // The root stays a root: "/", "C:/".
  if (clean.size() == root_size || ExtractFileName(full).empty()) clean.push_back('/');
  return clean;
}

}  // namespace zk
