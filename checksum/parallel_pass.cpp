#include "checksum/parallel_pass.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "system/error.h"
#include "system/file.h"

namespace zk {

namespace {

// A worker reads and sums a batch of 8 chunks at a time: the size the
// stream routines found best on one thread (the batch still sits in the
// second-level cache when it is folded), and a read() large enough that its
// fixed cost does not count. Batches start at multiples of their size from
// the range's start, as the one-thread routines' batches do, so that a read
// that fails fails for the same chunks on one thread and on several.
constexpr std::size_t kBatchSize = 8 * kChunkSize;

// How many batches may be read ahead of the one the caller takes. A batch
// ahead costs its sums, and the bytes it keeps: at most the whole batch,
// 512 KiB, so that a window of 16 holds 8 MiB at worst, when every byte of
// the range is kept (with the readers' own buffers, at most 16 of 512 KiB,
// a pass stays below 16 MiB). Otherwise the window is wide for a reason:
// when it is full a reader sleeps until the caller moves on, and on a
// machine whose cores are busy with other work (or a virtual machine, where
// waking a thread is dear) a reader that sleeps and wakes for every batch
// costs more than the reading it shares.
std::uint64_t WindowOf(bool keeps) { return keeps ? 16 : 64; }

}  // namespace

ParallelPass::ParallelPass(RangeReader read, std::uint64_t length, Options options)
    : read_(std::move(read)),
      length_(length),
      width_(options.width),
      keep_(std::move(options.keep)),
      cuts_(std::move(options.cuts)),
      batches_((length + kBatchSize - 1) / kBatchSize),
      window_(WindowOf(static_cast<bool>(keep_))),
      slots_(window_) {
  // The caller's thread is one of the readers (Next): the others are
  // workers. A system out of threads gets fewer of them, maybe none.
  const auto workers =
      static_cast<unsigned>(std::min<std::uint64_t>(std::max(options.threads, 1u) - 1, batches_));
  workers_.Start(workers, [this] { Work(); });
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
  // A worker reads every batch into this one buffer.
  ReadBuffer own;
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
    SumBatchOrFail(batch, slot, own);
    lock.lock();
    slot.ready = true;
    if (waiting_ && batch == current_) results_.notify_one();
  }
}

void ParallelPass::SumBatch(std::uint64_t batch, Slot& slot, std::uint8_t* buffer) {
  const std::uint64_t start = batch * kBatchSize;
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kBatchSize, length_ - start));
  slot.segments.clear();
  slot.kept.clear();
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
        slot.error = std::make_exception_ptr(Error(ReadPastEndText()));
        break;
      }
    }
    std::uint64_t end = chunk_end;
    while (cut != cuts_.end() && *cut <= at) ++cut;
    if (cut != cuts_.end() && *cut < end) end = *cut;
    const auto n = static_cast<std::size_t>(end - at);
    crc::CrcRegister reg(width_);
    reg.Update(buffer + (at - start), n);
    slot.segments.push_back({at, n, reg.Value(), {}});
    at = end;
  }
  Keep(slot, start, buffer);
}

void ParallelPass::SumBatchOrFail(std::uint64_t batch, Slot& slot, ReadBuffer& buffer) {
  try {
    if (!buffer) buffer = MakeReadBuffer(kBatchSize);
    SumBatch(batch, slot, buffer.get());
  } catch (...) {
    // Out of memory, say: the batch fails as its read would, in its turn.
    slot.segments.clear();
    slot.error = std::current_exception();
  }
}

void ParallelPass::Keep(Slot& slot, std::uint64_t start, const std::uint8_t* buffer) {
  if (!keep_) return;
  // Copied once all the segments are known, so that the copies stay where
  // they are while the vector grows.
  std::vector<bool> keeps(slot.segments.size());
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < slot.segments.size(); ++i) {
    const Segment& s = slot.segments[i];
    keeps[i] = keep_(s.offset, s.length, s.crc);
    if (keeps[i]) bytes += s.length;
  }
  slot.kept.resize(bytes);
  std::size_t at = 0;
  for (std::size_t i = 0; i < slot.segments.size(); ++i) {
    Segment& s = slot.segments[i];
    if (!keeps[i]) continue;
    std::memcpy(slot.kept.data() + at, buffer + (s.offset - start), s.length);
    s.bytes = {slot.kept.data() + at, s.length};
    at += s.length;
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
    if (current_ >= batches_) throw Error(ReadPastEndText());
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[current_ % window_];
    while (!slot.ready) {
      // Rather than wait, the caller reads the next batch that nobody reads
      // yet, inside the window: on a machine of few cores a thread that
      // sleeps and wakes for every batch costs more than its reads.
      if (next_ < batches_ && next_ < current_ + window_) {
        const std::uint64_t batch = next_++;
        Slot& mine = slots_[batch % window_];
        lock.unlock();
        SumBatchOrFail(batch, mine, caller_buffer_);
        lock.lock();
        mine.ready = true;
        continue;
      }
      waiting_ = true;
      results_.wait(lock);
      waiting_ = false;
    }
    holding_ = true;
    index_ = 0;
  }
}

}  // namespace zk
