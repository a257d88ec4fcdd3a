#pragma once

#include <string>

namespace zk {

// A path named on a command line, as a file manager's drop would carry it:
// made absolute against `current_folder` (CurrentFolder; kept relative
// when that is empty), without "." parts or repeated slashes, a trailing slash kept
// (it says "a folder"), the bytes otherwise untouched. ".." stays, since a
// link may stand before it. An empty path stays empty.
std::string DropPathFromArgument(const std::string& path, const std::string& current_folder);

}  // namespace zk
