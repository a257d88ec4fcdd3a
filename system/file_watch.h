#pragma once

#include <string>

#include "system/native_handle.h"

namespace zk {

// A watch on one file for opens, by any process (this one's too) and
// through any of its names: it tells afterwards whether the file was
// opened, for reading or writing, since the watch began. A file that cannot
// be watched (none of the name, no watches left) tells nothing was.
class FileWatch {
 public:
  explicit FileWatch(const std::string& path);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // True when the file was opened since the watch began or since the last
  // call, or when that cannot be told (too many events to keep).
  bool Opened();

 private:
  NativeHandle handle_ = kNoHandle;
};

}  // namespace zk
