#pragma once

// One pass over a range of bytes read at offsets, in batches, summed
// segment by segment and handed out on the calling thread in the range's
// order: the stretches of one large file summed on every core, or on the
// calling thread alone.
//
// On a cached file one core cannot keep up with the copy of read() and the
// sum of what it copied: each thread of the pass reads batches of its own
// from the range (pread through one shared descriptor) and sums them, while
// the calling thread takes the sums in order, and reads batches itself
// while it would otherwise wait (checksum/work_ring.h). That thread alone
// moves the progress and looks at the stop token, once per chunk around
// Next as a pass on one thread does (AfterChunk), and the workers never
// touch the services.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <vector>

#include "checksum/digest.h"
#include "checksum/work_ring.h"

namespace zk {

// Reads up to n bytes of the range from `offset` on into `out`, and tells
// how many arrived: fewer only where the source ends. Raises zk::Error when
// a read fails. Several threads call it at once, on different offsets.
using RangeReader =
    std::function<std::size_t(std::uint64_t offset, std::uint8_t* out, std::size_t n)>;

// Whether a segment's bytes are handed out with it, from its offset in the
// range, its length and its value. Called on the readers' threads.
using KeepBytes =
    std::function<bool(std::uint64_t offset, std::size_t length, const DigestValue& value)>;

class RangePass {
 public:
  struct Options {
    // Each segment is summed apart: the values of a large file's segments
    // make the file's only with a digest that combines.
    const DigestKind* digest = nullptr;
    // The threads that read, the caller's among them.
    unsigned threads = 1;
    // The segments whose bytes Next hands out as well (none when empty):
    // a reader copies those out of its buffer, which it reads every batch
    // into, so that the buffer stays in the cache; the copies wait until
    // the caller has taken their batch's segments. A caller that needs the
    // bytes of a few segments only (the blocks that differ) costs no more
    // than one that needs none.
    KeepBytes keep;
    // Offsets inside the range, ascending, where a segment ends besides the
    // chunk boundaries: the caller sums stretches of its own with them.
    std::vector<std::uint64_t> cuts;
  };

  // The pass over `length` bytes from `read`; its threads start at once.
  RangePass(RangeReader read, std::uint64_t length, Options options);
  RangePass(const RangePass&) = delete;
  RangePass& operator=(const RangePass&) = delete;

  struct Segment {
    std::uint64_t offset = 0;
    std::size_t length = 0;
    DigestValue value;  // of the segment's bytes alone
    // When kept, the segment's bytes, valid until the next call; else empty.
    std::span<const std::uint8_t> bytes;
  };
  // The next segment, in the range's order: from where the last one ended
  // to the next multiple of 64 KiB from the range's start, the next cut or
  // the end of the range, whichever comes first. Reads batches ahead while
  // its own is being read, then waits for it.
  // Raises what the read of its batch raised, or "ファイルの末尾以降を
  // 読み込みました" where the source ended before the segment's chunk did
  // (a pass on one thread raises there as well); again on every later call.
  Segment Next();
  // How many threads read for the pass, the caller's among them.
  unsigned Threads() const { return ring_.Workers() + 1; }

 private:
  // What the readers made of one batch.
  struct Slot {
    std::vector<Segment> segments;   // every whole segment the read delivered
    std::exception_ptr error;        // raised after the segments
    std::vector<std::uint8_t> kept;  // the bytes of the segments kept
  };

  // Reads and sums `batch` into `slot`, with anything it raises kept for
  // the batch's turn.
  void SumBatch(std::size_t batch, Slot& slot, ReadBuffer& buffer);
  void ReadAndSum(std::size_t batch, Slot& slot, std::uint8_t* buffer);
  // Copies the bytes of the slot's segments that the caller keeps out of
  // the buffer the batch was read into.
  void Keep(Slot& slot, std::uint64_t start, const std::uint8_t* buffer);

  const RangeReader read_;
  const std::uint64_t length_;
  const DigestKind& digest_;
  const KeepBytes keep_;
  const std::vector<std::uint64_t> cuts_;
  const std::size_t batches_;

  std::size_t current_ = 0;  // the batch the caller takes segments of
  bool holding_ = false;     // whether the caller holds `current_`'s slot
  std::size_t index_ = 0;    // the caller's next segment in its batch

  // Last: its threads end before what they use.
  WorkRing<Slot> ring_;
};

}  // namespace zk
