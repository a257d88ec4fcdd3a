#include "shell/command_line_paths.h"

#include "system/path.h"

namespace zk {

std::string DropPathFromArgument(const std::string& path, const std::string& current_folder) {
  if (path.empty()) return path;
  if (path.front() != '/' && current_folder.empty()) return path;
  const std::string full = path.front() == '/' ? path : current_folder + "/" + path;
  std::string clean;
  for (const std::string_view part : PathParts(full))
    if (part != ".") clean.append("/").append(part);
  // The root stays "/".
  if (clean.empty() || full.back() == '/') clean.push_back('/');
  return clean;
}

}  // namespace zk
