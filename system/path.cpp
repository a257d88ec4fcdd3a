#include "system/path.h"

namespace zk {

namespace {

// What ends a folder's name in a path: "/" on Linux; on Windows also "\",
// which its users write, and the ":" of a drive ("C:name").
#ifdef _WIN32
constexpr char kSeparators[] = "/\\:";
constexpr char kBetweenFolders[] = "/\\";
#else
constexpr char kSeparators[] = "/";
constexpr char kBetweenFolders[] = "/";
#endif

}  // namespace

std::string ExtractFileDir(const std::string& path) {
  std::string::size_type slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
  std::string::size_type slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
  std::string name = ExtractFileName(path);
  std::string::size_type dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  std::string ext_now = ExtractFileExt(path);
  return path.substr(0, path.size() - ext_now.size()) + ext;
}

std::vector<std::string_view> PathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find_first_of(kBetweenFolders, start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace zk
