/*
 * Counts calls per kind atomically and picks the armed one to fail; the armed fields are plain, so
 * Arm must precede any sharing between threads.
 */
#include "system/file_faults.h"

namespace zk {

FileFaults::FileFaults(const FileFaults& other) { *this = other; }

FileFaults& FileFaults::operator=(const FileFaults& other) {
  // Atomics cannot be copied, so each count is loaded singly.
  for (int op = 0; op < 4; ++op) calls_[op] = other.calls_[op].load();
  armed_ = other.armed_;
  op_ = other.op_;
  nth_ = other.nth_;
  fault_ = other.fault_;
  return *this;
}

void FileFaults::Arm(FileOp op, std::uint64_t n, FileFault fault) {
  armed_ = true;
  op_ = op;
  nth_ = n;
  fault_ = fault;
}

std::optional<FileFault> FileFaults::Fails(FileOp op) {
  const std::uint64_t call = calls_[static_cast<int>(op)].fetch_add(1) + 1;
  if (!armed_ || op_ != op || nth_ != call) return std::nullopt;
  return fault_;
}

}  // namespace zk
