#include "shell/command_line_paths.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace zk {

std::string DropPathFromArgument(const std::string& path, const std::string& current_folder) {
  if (path.empty()) return path;
  if (path.front() != '/' && current_folder.empty()) return path;
  const std::string full = path.front() == '/' ? path : current_folder + "/" + path;
  std::string clean;
  for (std::size_t start = 0; start <= full.size();) {
    std::size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(start, end - start);
    if (!part.empty() && part != ".") clean.append("/").append(part);
    start = end + 1;
  }
  // The root stays "/".
  if (clean.empty() || full.back() == '/') clean.push_back('/');
  return clean;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace zk
