#pragma once

// What the seam's POSIX files share of its types' insides: the descriptors
// behind a Folder and a File. Nothing above the seam includes this.

#include <fcntl.h>

#include <cstdint>
#include <string>
#include <utility>

#include "system/file.h"
#include "system/folder.h"

namespace zk {

struct NativeAccess {
  // The descriptor for the *at calls (AT_FDCWD for the current folder).
  static int Fd(const Folder& folder) {
    return folder.handle_ != kNoHandle ? static_cast<int>(folder.handle_) : AT_FDCWD;
  }
  static int Fd(const File& file) { return static_cast<int>(file.handle_); }
  // A Folder that owns `fd`.
  static Folder MakeFolder(int fd, std::string path) { return Folder(fd, std::move(path)); }
  // A File that owns `fd`.
  static File MakeFile(int fd, std::string path, FileFaults* faults, std::int64_t opened_size = 0,
                       FileId id = {}) {
    return File(fd, std::move(path), faults, opened_size, id);
  }
};

}  // namespace zk
