/*
 * Splits paths as text alone, without asking the system what exists. ExtractFileDir and
 * ExtractFileName cut after the same last separator, so joining their results gives the path back.
 * PathRoot and PathParts return views and copy no text.
 */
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
  // A name that starts with its only dot is all extension: ".profile" gives ".profile", and
  // "a.tar.gz" gives ".gz".
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  std::string ext_now = ExtractFileExt(path);
  // The extension comes from the file name alone, so a folder's dot is left as it is: "/a.b/c"
  // with ".txt" becomes "/a.b/c.txt".
  return path.substr(0, path.size() - ext_now.size()) + ext;
}

std::string_view PathRoot(std::string_view path) {
  const auto between_folders = [](char c) {
    return std::string_view(kBetweenFolders).find(c) != std::string_view::npos;
  };
#ifdef _WIN32
  // For "\\server\share\x" the separators found are at 8 and 14, and the root is the first 15
  // characters. A share without a closing separator is all root.
  if (path.size() >= 2 && between_folders(path[0]) && between_folders(path[1])) {
    const std::size_t server = path.find_first_of(kBetweenFolders, 2);
    if (server == std::string_view::npos) return path;
    const std::size_t share = path.find_first_of(kBetweenFolders, server + 1);
    return share == std::string_view::npos ? path : path.substr(0, share + 1);
  }
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 2 && path[1] == ':' && letter(path[0]))
    return path.substr(0, path.size() >= 3 && between_folders(path[2]) ? 3 : 2);
#endif
  return !path.empty() && between_folders(path[0]) ? path.substr(0, 1) : std::string_view();
}

std::vector<std::string_view> PathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find_first_of(kBetweenFolders, start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    // Steps over the separator; at the end of the path this goes one past its size, which ends the
    // loop.
    start = end + 1;
  }
  return parts;
}

}  // namespace zk
