#pragma once

// How a run reads the files it checksums: how many threads read and sum at
// once, and how a file's disk is taken. It is part of the run (Request), so
// that two runs may read differently; nothing of it is process-wide.

#include <cstdint>

namespace zk {

class File;

// What a run takes the disk under a file to be. Probe asks the system
// (DeviceSeeks, system/machine.h, then whether the file is in memory); a
// test forces either answer, since a disk that seeks cannot be made
// without root.
enum class DiskKind {
  Probe,
  Seeks,        // read as from a disk that seeks: one file at a time, front to back
  DoesNotSeek,  // read with every thread, wherever the file lies
};

struct Reading {
  // Threads that read and checksum at once. 1 reads on the calling thread
  // alone, as a single core does; 0 takes one per core the process may run
  // on. At most kMaxReadingThreads either way.
  unsigned threads = 0;
  DiskKind disk = DiskKind::Probe;
};

// The most threads a run reads with. Each holds batch buffers of its own,
// which the program's peak memory must afford; and a few threads already
// read as fast as memory copies.
inline constexpr unsigned kMaxReadingThreads = 16;

// The number of threads that `reading` comes to: its own count, or the
// cores the process may run on; from 1 to kMaxReadingThreads.
unsigned ReadingThreads(const Reading& reading);

// Whether `file` is read as from a disk that seeks, by `reading`'s DiskKind:
// forced, or probed with DeviceSeeks. A file whose disk seeks but whose
// first `length` bytes are all in the page cache does not seek: reading it
// touches no disk. The answer for a range is one system call more; callers
// that read many small files ask the read itself instead (File::ReadCachedAt).
bool ReadsAsSeeking(const Reading& reading, const File& file, std::int64_t length);

}  // namespace zk
