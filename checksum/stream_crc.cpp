#include "checksum/stream_crc.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "core/error.h"

namespace zk {

namespace {

constexpr char kReadPastEnd[] = "ファイルの末尾以降を読み込みました";

// Runs of full chunks are read in batches of 8 chunks into a buffer of their
// own and folded from there chunk by chunk. On a cached file much of a
// read() call's cost is fixed, so one call per 64 KiB costs more than the
// checksum itself. 512 KiB per call makes the reading cheap enough while the
// batch still sits in the second-level cache when it is folded; larger
// batches read a little faster but fold from further away and lose overall
// (see bench/README.md). What the caller sees stays that of one read per
// chunk: the pump, the progress and the abort test come chunk by chunk, the
// stream ends where the last chunk folded in ends, and ChunkBuffer holds
// what the chunk reads would have left there.
constexpr std::size_t kBatchSize = 8 * kChunkSize;
alignas(64) std::uint8_t BatchBuffer[kBatchSize];

// BatchBuffer[begin, end) holds bytes read from the stream but not yet
// handed out. Between calls it is empty unless a StreamReadAhead holds it.
struct Pending {
  std::size_t begin = 0;
  std::size_t end = 0;
};
Pending g_pending;
// The stream of the live StreamReadAhead, if any.
File* g_held = nullptr;

// Hands out the bytes of the stream from BatchBuffer, reading a batch
// whenever the buffer runs short.
class BatchReader {
 public:
  // budget: how many bytes the reader may read, or -1 for no limit (while
  // read ahead: what is left over stays for the next call).
  BatchReader(File& stream, std::int64_t budget) : stream_(stream), budget_(budget) {}
  // A call that raised leaves nothing behind for the next one.
  ~BatchReader() {
    if (budget_ >= 0) g_pending = {};
  }
  BatchReader(const BatchReader&) = delete;
  BatchReader& operator=(const BatchReader&) = delete;

  // The next n bytes (n <= kChunkSize), or null when the file ends first.
  const std::uint8_t* Next(std::size_t n) {
    Pending& b = g_pending;
    if (b.end - b.begin < n) {
      const std::size_t have = b.end - b.begin;
      std::memmove(BatchBuffer, BatchBuffer + b.begin, have);
      b = {0, have};
      std::size_t want = kBatchSize - have;
      if (budget_ >= 0) want = std::min(want, static_cast<std::size_t>(budget_));
      const std::size_t got = stream_.ReadSome(BatchBuffer + have, want);
      b.end += got;
      if (budget_ >= 0) budget_ -= static_cast<std::int64_t>(got);
      if (b.end < n) return nullptr;
    }
    const std::uint8_t* p = BatchBuffer + b.begin;
    b.begin += n;
    return p;
  }

  // Puts back what was read but not handed out (only after an abort, as the
  // budget is the call's range) and empties the buffer.
  void GiveBack() {
    const std::size_t ahead = g_pending.end - g_pending.begin;
    g_pending = {};
    if (ahead > 0) stream_.Seek(stream_.Position() - static_cast<std::int64_t>(ahead));
  }

 private:
  File& stream_;
  std::int64_t budget_;
};

// Reads exactly n bytes into the start of ChunkBuffer. A short read means the
// caller asked for more than the file holds: raising beats folding stale
// buffer bytes into a checksum that would then look valid.
void ReadChunk(File& stream, std::size_t n) {
  if (stream.ReadSome(ChunkBuffer, n) != n) throw Error(kReadPastEnd);
}

// The register operations of one checksum: fold, and fold with a copy.
struct Crc16Ops {
  using Reg = std::uint16_t;
  static Reg Update(Reg reg, const void* p, std::size_t n) { return crc::Crc16Update(reg, p, n); }
  static Reg CopyUpdate(Reg reg, void* copy, const void* p, std::size_t n) {
    return crc::Crc16CopyUpdate(reg, copy, p, n);
  }
};
struct Crc32Ops {
  using Reg = std::uint32_t;
  static Reg Update(Reg reg, const void* p, std::size_t n) { return crc::Crc32Update(reg, p, n); }
  static Reg CopyUpdate(Reg reg, void* copy, const void* p, std::size_t n) {
    return crc::Crc32CopyUpdate(reg, copy, p, n);
  }
};

template <typename Ops>
typename Ops::Reg StreamCrc(Services& ui, File& stream, std::int64_t count, typename Ops::Reg reg) {
  // The number of full chunks is a signed 32-bit count, so one call covers
  // up to 2^47 - 1 bytes.
  const auto full = static_cast<std::int32_t>(count / static_cast<std::int64_t>(kChunkSize));
  const auto rest = static_cast<std::size_t>(count % static_cast<std::int64_t>(kChunkSize));
  const bool held = g_held == &stream;

  // Batches pay from two chunks on, or always while read ahead. While a
  // read-ahead on another stream keeps bytes in BatchBuffer, chunks are read
  // one by one.
  if (!held && (full < 2 || g_held != nullptr)) {
    for (std::int32_t i = 0; i < full; ++i) {
      ui.ProcessMessages();
      ReadChunk(stream, kChunkSize);
      reg = Ops::Update(reg, ChunkBuffer, kChunkSize);
      ui.AdvanceProgress(kChunkSize / 100);
      // Tested only after a chunk: even a set flag lets the first chunk run.
      if (ui.AbortFlag() == 1) break;
    }
    ReadChunk(stream, rest);
    reg = Ops::Update(reg, ChunkBuffer, rest);
  } else {
    // ChunkBuffer must end up as the chunk reads would have left it: the
    // last full chunk, then the rest over its start. Both are copied while
    // they are folded; only a chunk that turns out to be the last because of
    // an abort is copied afterwards.
    BatchReader reader(stream, held ? -1 : count);
    const std::uint8_t* last = nullptr;
    bool last_copied = false;
    for (std::int32_t i = 0; i < full; ++i) {
      ui.ProcessMessages();
      last = reader.Next(kChunkSize);
      if (last == nullptr) throw Error(kReadPastEnd);
      last_copied = i == full - 1;
      reg = last_copied ? Ops::CopyUpdate(reg, ChunkBuffer, last, kChunkSize)
                        : Ops::Update(reg, last, kChunkSize);
      ui.AdvanceProgress(kChunkSize / 100);
      if (ui.AbortFlag() == 1) break;
    }
    if (last != nullptr && !last_copied) std::memcpy(ChunkBuffer, last, kChunkSize);
    const std::uint8_t* tail = reader.Next(rest);
    if (tail == nullptr) throw Error(kReadPastEnd);
    reg = Ops::CopyUpdate(reg, ChunkBuffer, tail, rest);
    if (!held) reader.GiveBack();
  }
  if (rest >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(rest / 100));
  return reg;
}

}  // namespace

std::uint16_t StreamCrc16(Services& ui, File& stream, std::int64_t count) {
  return StreamCrc<Crc16Ops>(ui, stream, count, 0xFFFF);
}

std::uint32_t StreamCrc32(Services& ui, File& stream, std::int64_t count) {
  return StreamCrc<Crc32Ops>(ui, stream, count, 0xFFFFFFFFu) ^ 0xFFFFFFFFu;
}

StreamReadAhead::StreamReadAhead(File& stream) {
  if (g_held != nullptr) return;
  g_held = stream_ = &stream;
  g_pending = {};
}

StreamReadAhead::~StreamReadAhead() {
  if (stream_ == nullptr) return;
  const std::size_t ahead = g_pending.end - g_pending.begin;
  g_pending = {};
  g_held = nullptr;
  // Best effort: a destructor cannot report a failed seek, and a stream that
  // was closed already has nothing to put back.
  if (ahead > 0 && stream_->IsOpen()) ::lseek(stream_->Fd(), -static_cast<off_t>(ahead), SEEK_CUR);
}

}  // namespace zk
