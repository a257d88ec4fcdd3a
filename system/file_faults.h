#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace zk {

// A seam for tests: a disk that fails on purpose.
//
// A File opened with a FileFaults counts in it every read, write and flush
// (fsync) system call it makes, per kind. Arm makes the n-th call of a kind
// (1-based, counted over every file opened with the object) fail with
// `fault` instead of reaching the system, as a bad sector or a full disk
// would; the calls before it are real. A test hands one to the code under
// test, which passes it on to every file it opens; it first counts a run's
// calls, then fails each of them in turn with a fresh object and looks at
// what is left on disk. A file opened without one costs a null test per
// call. An OutputFile made with one counts its creation as CreateUnnamed,
// the open of a file without a name: failed as NotSupported it stands for
// a file system that has no such files. Threads that read one file at once
// count in one object: the count is exact, the order of their calls is
// theirs. Arm before the run.
enum class FileOp { Read, Write, Sync, CreateUnnamed };

// How an armed call fails.
enum class FileFault {
  BadSector,     // an input/output error of the disk
  DiskFull,      // no room left
  NotSupported,  // the file system does not do what was asked
};

class FileFaults {
 public:
  FileFaults() = default;
  // A copy counts on from the counts as they stand.
  FileFaults(const FileFaults& other);
  FileFaults& operator=(const FileFaults& other);

  void Arm(FileOp op, std::uint64_t n, FileFault fault);
  std::uint64_t Calls(FileOp op) const { return calls_[static_cast<int>(op)]; }
  // Counts a call of `op`; the fault when it is the one armed to fail.
  std::optional<FileFault> Fails(FileOp op);

 private:
  std::atomic<std::uint64_t> calls_[4] = {};
  bool armed_ = false;
  FileOp op_ = FileOp::Read;
  std::uint64_t nth_ = 0;
  FileFault fault_ = FileFault::BadSector;
};

// The message of the Error that a call failed with `fault` raises: the
// system's text for that failure ("I/O エラー (5)", "ディスクがいっぱいです").
std::string FileFaultText(FileFault fault);

}  // namespace zk
