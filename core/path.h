#pragma once

#include <string>

namespace zk {

// Parts of a POSIX path, found from its end; only "/" separates.
// The folder is the text before the file name, "/" included ("/a/b/" for
// "/a/b/c.txt"); empty for a bare name.
std::string ExtractFileDir(const std::string& path);
// The text after the last "/".
std::string ExtractFileName(const std::string& path);
// From the last "." of the file name on, the dot included; empty when the
// file name has no ".".
std::string ExtractFileExt(const std::string& path);
// The path with its extension replaced (ext includes the dot).
std::string ChangeFileExt(const std::string& path, const std::string& ext);

}  // namespace zk
