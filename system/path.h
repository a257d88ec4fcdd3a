#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zk {

// Parts of a path, found from its end. On Linux only "/" separates; on
// Windows "\" does as well, and a drive's ":" ends its folder ("C:a.txt").
// The folder is the text before the file name, "/" included ("/a/b/" for
// "/a/b/c.txt"); empty for a bare name.
std::string ExtractFileDir(const std::string& path);
// The text after the last separator.
std::string ExtractFileName(const std::string& path);
// From the last "." of the file name on, the dot included; empty when the
// file name has no ".".
std::string ExtractFileExt(const std::string& path);
// The path with its extension replaced (ext includes the dot).
std::string ChangeFileExt(const std::string& path, const std::string& ext);

// The root a path starts from, as it is written: "/" on Linux; on Windows
// also a drive ("C:\", "C:/", "C:") and a share ("\\server\share\"). Empty
// for a path relative to the current folder.
std::string_view PathRoot(std::string_view path);

// The names between the separators of a path (on Windows "/" and "\"), in order, the empty ones (of
// a leading, trailing or repeated "/") left out: {"a", ".", "b"} for
// "/a/./b/". Views into `path`, which must outlive them.
std::vector<std::string_view> PathParts(std::string_view path);

}  // namespace zk
