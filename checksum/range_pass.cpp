#include "checksum/range_pass.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "checksum/chunk.h"
#include "system/error.h"

namespace zk {

namespace {

// How many batches may be read ahead of the one the caller takes. A batch
// ahead costs its sums, and the bytes it keeps: at most the whole batch,
// 512 KiB, so that a window of 16 holds 8 MiB at worst, when every byte of
// the range is kept (with the readers' own buffers, at most 16 of 512 KiB,
// a pass stays below 16 MiB). Otherwise the window is wide for a reason:
// when it is full a reader sleeps until the caller moves on, and on a
// machine whose cores are busy with other work (or a virtual machine, where
// waking a thread is dear) a reader that sleeps and wakes for every batch
// costs more than the reading it shares.
std::size_t WindowOf(bool keeps) { return keeps ? 16 : 64; }

}  // namespace

RangePass::RangePass(RangeReader read, std::uint64_t length, Options options)
    : read_(std::move(read)),
      length_(length),
      digest_(*options.digest),
      keep_(std::move(options.keep)),
      cuts_(std::move(options.cuts)),
      batches_(static_cast<std::size_t>((length + kBatchSize - 1) / kBatchSize)),
      ring_(batches_, WindowOf(static_cast<bool>(keep_))) {
  // The caller's thread is one of the readers (Next): the others are
  // workers.
  const auto workers =
      static_cast<unsigned>(std::min<std::size_t>(std::max(options.threads, 1u) - 1, batches_));
  ring_.Start(workers, [this](std::size_t batch, Slot& slot, ReadBuffer& buffer) {
    SumBatch(batch, slot, buffer);
  });
}

void RangePass::SumBatch(std::size_t batch, Slot& slot, ReadBuffer& buffer) {
  try {
    if (!buffer) buffer = MakeReadBuffer(kBatchSize);
    ReadAndSum(batch, slot, buffer.get());
  } catch (...) {
    // Out of memory, say: the batch fails as its read would, in its turn.
    slot.segments.clear();
    slot.error = std::current_exception();
  }
}

void RangePass::ReadAndSum(std::size_t batch, Slot& slot, std::uint8_t* buffer) {
  const std::uint64_t start = std::uint64_t{batch} * kBatchSize;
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
  const std::unique_ptr<Digest> digest = digest_.Start();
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
    digest->Update(buffer + (at - start), n);
    slot.segments.push_back({at, n, digest->Finish(), {}});
    at = end;
  }
  Keep(slot, start, buffer);
}

void RangePass::Keep(Slot& slot, std::uint64_t start, const std::uint8_t* buffer) {
  if (!keep_) return;
  // Copied once all the segments are known, so that the copies stay where
  // they are while the vector grows.
  std::vector<bool> keeps(slot.segments.size());
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < slot.segments.size(); ++i) {
    const Segment& s = slot.segments[i];
    keeps[i] = keep_(s.offset, s.length, s.value);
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

RangePass::Segment RangePass::Next() {
  const auto ready = [](WorkRing<Slot>::State state, const Slot&) {
    return state == WorkRing<Slot>::State::Ready;
  };
  const auto help = [this](std::size_t batch, Slot& slot, ReadBuffer& buffer) {
    SumBatch(batch, slot, buffer);
  };
  for (;;) {
    if (holding_) {
      const Slot& slot = ring_.SlotOf(current_);
      if (index_ < slot.segments.size()) return slot.segments[index_++];
      if (slot.error) std::rethrow_exception(slot.error);
      // Done with the batch: its slot goes back.
      std::unique_lock lock = ring_.Lock();
      ring_.Free(current_);
      holding_ = false;
      ring_.LetGo(lock, ++current_);
    }
    if (current_ >= batches_) throw Error(ReadPastEndText());
    std::unique_lock lock = ring_.Lock();
    ring_.WaitFor(lock, current_, ready, help, true);
    holding_ = true;
    index_ = 0;
  }
}

}  // namespace zk
