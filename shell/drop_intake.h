#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zk {

// The most files one drop may collect: the count is 16 bits wide in the
// design of the drop, and users know the limit from its message.
inline constexpr std::size_t kMaxDropFiles = 65535;

// A drop collecting more than `max_files` files is refused whole rather
// than cut short.
std::string TooManyFilesText(std::size_t max_files = kMaxDropFiles);

// Adds `path` to `files` when it is a file, else walks it as a folder,
// depth first in listing order. Links to folders are not followed, so the
// walk always ends; the temporary files of output files
// (IsOutputTemporaryName) are passed over. Returns false once more than `max_files` files would be
// collected (the list then stops growing). `max_files` is at most
// kMaxDropFiles; tests lower it.
bool CollectPath(std::vector<std::string>& files, const std::string& path,
                 std::size_t max_files = kMaxDropFiles);

// The drop intake: `files` emptied, then CollectPath for every dropped path
// in order. False when the drop collects too many files.
bool CollectDrop(std::vector<std::string>& files, const std::vector<std::string>& paths,
                 std::size_t max_files = kMaxDropFiles);

}  // namespace zk
