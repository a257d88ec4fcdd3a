#include "checksum/parallel_pass.h"

#include <algorithm>
#include <utility>

#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "core/error.h"

namespace zk {

namespace {

constexpr char kReadPastEnd[] = "ファイルの末尾以降を読み込みました";

// A worker reads and sums a batch of 8 chunks at a time: the size the
// stream routines found best on one thread (the batch still sits in the
// second-level cache when it is folded), and a read() large enough that its
// fixed cost does not count. Batches start at multiples of their size from
// the range's start, as the one-thread routines' batches do, so that a read
// that fails fails for the same chunks on one thread and on several.
constexpr std::size_t kBatchSize = 8 * kChunkSize;

// How many batches the workers may read ahead of the one the caller takes.
// With the bytes kept every one of them holds its buffer: at most 16 of
// 512 KiB, 8 MiB. Without, a worker reads into a buffer of its own and a
// batch ahead costs only its sums; a few per thread absorb the unevenness
// of their reads.
std::uint64_t WindowOf(unsigned threads, bool keep_bytes) {
  return keep_bytes ? std::min<std::uint64_t>(2 * std::uint64_t{threads} + 2, 16)
                    : std::min<std::uint64_t>(4 * std::uint64_t{threads}, 64);
}

}  // namespace

ParallelPass::ParallelPass(RangeReader read, std::uint64_t length, Options options)
    : read_(std::move(read)),
      length_(length),
      width_(options.width),
      keep_bytes_(options.keep_bytes),
      cuts_(std::move(options.cuts)),
      batches_((length + kBatchSize - 1) / kBatchSize),
      window_(WindowOf(std::max(options.threads, 1u), options.keep_bytes)),
      slots_(window_) {
  const auto threads =
      static_cast<unsigned>(std::min<std::uint64_t>(std::max(options.threads, 1u), batches_));
  // A system out of threads gets fewer workers; with none at all the
  // caller's thread reads every batch itself as it needs it (Next).
  workers_.Start(threads, [this] { Work(); });
}

ParallelPass::~ParallelPass() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  workers_.Join();
}

void ParallelPass::Work() {
  // Without kept bytes a worker reads every batch into this one buffer.
  std::unique_ptr<std::uint8_t[]> own;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop_ || next_ >= batches_) return;
    if (next_ >= current_ + window_) {
      ++idle_workers_;
      work_.wait(lock);
      --idle_workers_;
      continue;
    }
    // The slot is this worker's alone until it is marked ready: the batch
    // that used it before has been released, and the caller does not look
    // at a slot that is not ready.
    const std::uint64_t batch = next_++;
    Slot& slot = slots_[batch % window_];
    lock.unlock();
    std::uint8_t* buffer;
    if (keep_bytes_) {
      if (!slot.buffer) slot.buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBatchSize);
      buffer = slot.buffer.get();
    } else {
      if (!own) own = std::make_unique_for_overwrite<std::uint8_t[]>(kBatchSize);
      buffer = own.get();
    }
    SumBatch(batch, slot, buffer);
    lock.lock();
    slot.ready = true;
    if (waiting_ && batch == current_) results_.notify_one();
  }
}

void ParallelPass::SumBatch(std::uint64_t batch, Slot& slot, std::uint8_t* buffer) {
  const std::uint64_t start = batch * kBatchSize;
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kBatchSize, length_ - start));
  slot.segments.clear();
  slot.error = nullptr;
  std::size_t got = 0;
  try {
    got = read_(start, buffer, size);
  } catch (...) {
    // The whole batch fails, as its one read() fails on one thread.
    slot.error = std::current_exception();
    return;
  }
  // Segments end at chunk boundaries and cuts; a chunk that the source
  // could not fill ends the batch with the error a pass on one thread
  // raises there.
  auto cut = std::upper_bound(cuts_.begin(), cuts_.end(), start);
  std::uint64_t chunk_end = start;
  for (std::uint64_t at = start; at < start + size;) {
    if (at == chunk_end) {
      chunk_end = std::min<std::uint64_t>(at + kChunkSize, start + size);
      if (chunk_end - start > got) {
        slot.error = std::make_exception_ptr(Error(kReadPastEnd));
        return;
      }
    }
    std::uint64_t end = chunk_end;
    while (cut != cuts_.end() && *cut <= at) ++cut;
    if (cut != cuts_.end() && *cut < end) end = *cut;
    const auto n = static_cast<std::size_t>(end - at);
    const std::uint8_t* bytes = buffer + (at - start);
    crc::CrcRegister reg(width_);
    reg.Update(bytes, n);
    slot.segments.push_back(
        {at, n, reg.Value(),
         keep_bytes_ ? std::span<const std::uint8_t>(bytes, n) : std::span<const std::uint8_t>()});
    at = end;
  }
}

void ParallelPass::Release() {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    slots_[current_ % window_].ready = false;
    ++current_;
    holding_ = false;
    wake = idle_workers_ > 0;
  }
  if (wake) work_.notify_all();
}

ParallelPass::Segment ParallelPass::Next() {
  for (;;) {
    if (holding_) {
      Slot& slot = slots_[current_ % window_];
      if (index_ < slot.segments.size()) return slot.segments[index_++];
      if (slot.error) std::rethrow_exception(slot.error);
      Release();
    }
    if (current_ >= batches_) throw Error(kReadPastEnd);
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[current_ % window_];
    if (!slot.ready && workers_.Count() == 0 && next_ == current_) {
      // No worker to read it: this thread does.
      ++next_;
      lock.unlock();
      std::unique_ptr<std::uint8_t[]>& buffer = keep_bytes_ ? slot.buffer : caller_buffer_;
      if (!buffer) buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBatchSize);
      SumBatch(current_, slot, buffer.get());
      lock.lock();
      slot.ready = true;
    }
    waiting_ = true;
    results_.wait(lock, [&] { return slot.ready; });
    waiting_ = false;
    holding_ = true;
    index_ = 0;
  }
}

}  // namespace zk
