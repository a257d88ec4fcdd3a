#include "system/file_watch.h"

namespace zk {

// Windows tells of changes to a folder's files, not of opens: no file can
// be watched, which tells that nothing was opened.
FileWatch::FileWatch(const std::string&) {}

FileWatch::~FileWatch() = default;

bool FileWatch::Opened() { return false; }

}  // namespace zk
