/*
 * Settles how a run reads: its thread count, and whether a file counts as seeking.
 */
#include "core/reading.h"

#include <algorithm>

#include "system/file.h"
#include "system/machine.h"

namespace zk {

unsigned ReadingThreads(const Reading& reading) {
  const unsigned threads = reading.threads != 0 ? reading.threads : UsableCores();
  return std::clamp(threads, 1u, kMaxReadingThreads);
}

bool ReadsAsSeeking(const Reading& reading, const File& file, std::int64_t length) {
  switch (reading.disk) {
    case DiskKind::Seeks:
      return true;
    case DiskKind::DoesNotSeek:
      return false;
    case DiskKind::Probe:
      break;
  }
  // The page cache is asked only when the device seeks, which spares other files that system call.
  return DeviceSeeks(file.Id().device) && !file.Cached(length);
}

}  // namespace zk
