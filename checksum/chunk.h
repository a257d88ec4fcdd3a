#pragma once

// The two sizes every pass over a file's bytes is cut into, and how a pass
// shows its chunks.

#include <cstddef>
#include <cstdint>

#include "core/services.h"

namespace zk {

// The chunk: the progress moves and the stop token is looked at once per
// chunk (AfterChunk), and a block of the repair scheme is one chunk.
inline constexpr std::size_t kChunkSize = 65536;

// The batch: what one read() takes. On a cached file much of a read() call's
// cost is fixed, so one call per 64 KiB costs more than the checksum itself;
// 512 KiB per call makes the reading cheap enough while the batch still sits
// in the second-level cache when it is summed chunk by chunk; larger batches
// read a little faster but sum from further away and lose overall
// (bench/README.md). Batches of a range start at multiples of their size
// from its start, on one thread and on several alike, so that a read that
// fails fails for the same chunks either way.
inline constexpr std::size_t kBatchSize = 8 * kChunkSize;

// After a chunk of `n` bytes of a pass: the bar moves by its hundreds of
// bytes (a last, partial chunk of fewer than 100 moves it by none), and
// after a full chunk the stop token is looked at. Tells whether the pass
// goes on: a token set while a chunk is worked on lets that chunk end.
inline bool AfterChunk(Services& ui, std::size_t n) {
  if (n >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(n / 100));
  return n != kChunkSize || ui.GoOn();
}

// How far a pass over `count` bytes moves the bar: by the hundreds of each
// chunk.
inline std::int64_t ProgressOf(std::uint64_t count) {
  return static_cast<std::int64_t>(count / kChunkSize * (kChunkSize / 100) +
                                   count % kChunkSize / 100);
}

// A pass over `count` bytes as the front end sees it, whoever reads them:
// for each full chunk `take(offset, kChunkSize)`, the progress and the look
// at the stop token; then the rest, `take(offset, rest)` unless
// it is empty, and its progress. After an abort the remaining full chunks
// are skipped, and the rest is still taken where `rest_after_abort` holds
// (a stream folds in the bytes from where it stopped), else only shown.
// Tells whether the pass ran to its end without an abort. What `take`
// raises ends the pass there.
template <typename Take>
bool ShowChunks(Services& ui, std::uint64_t count, Take&& take, bool rest_after_abort) {
  const std::uint64_t full = count / kChunkSize;
  const auto rest = static_cast<std::size_t>(count % kChunkSize);
  bool going = true;
  for (std::uint64_t k = 0; k < full && going; ++k) {
    take(k * kChunkSize, kChunkSize);
    going = AfterChunk(ui, kChunkSize);
  }
  if (rest > 0 && (going || rest_after_abort)) take(full * kChunkSize, rest);
  AfterChunk(ui, rest);
  return going;
}

}  // namespace zk
