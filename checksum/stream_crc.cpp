#include "checksum/stream_crc.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
// caller's position ends where the last chunk folded in ends, and
// ChunkBuffer holds what the chunk reads would have left there.
constexpr std::size_t kBatchSize = 8 * kChunkSize;

// The batch buffer of StreamCrc16 and StreamCrc32. Every call leaves it
// empty, also when it raises, so it carries nothing from one call to the
// next; a static buffer spares each call the page faults of a fresh one.
alignas(64) std::uint8_t g_scratch[kBatchSize];

// Hands out the bytes of a file from a batch buffer, reading a batch
// whenever the buffer runs short. buffer[begin, end) holds the bytes read
// from the file but not handed out yet; it is the caller's, so that the
// bytes can outlive the reader (a ChecksumReader keeps them for its next
// call) or die with the call (StreamCrc16/32).
class BatchReader {
 public:
  // budget: how many bytes the reader may read, or -1 for no limit.
  BatchReader(File& file, std::uint8_t* buffer, std::size_t& begin, std::size_t& end,
              std::int64_t budget)
      : file_(file), buffer_(buffer), begin_(begin), end_(end), budget_(budget) {}
  BatchReader(const BatchReader&) = delete;
  BatchReader& operator=(const BatchReader&) = delete;

  // The next n bytes (n <= kChunkSize), or null when the file ends first.
  const std::uint8_t* Next(std::size_t n) {
    if (end_ - begin_ < n) {
      const std::size_t have = end_ - begin_;
      std::memmove(buffer_, buffer_ + begin_, have);
      // Kept consistent before the read, which may raise.
      begin_ = 0;
      end_ = have;
      std::size_t want = kBatchSize - have;
      if (budget_ >= 0) want = std::min(want, static_cast<std::size_t>(budget_));
      const std::size_t got = file_.ReadSome(buffer_ + have, want);
      end_ += got;
      if (budget_ >= 0) budget_ -= static_cast<std::int64_t>(got);
      if (end_ < n) return nullptr;
    }
    const std::uint8_t* p = buffer_ + begin_;
    begin_ += n;
    return p;
  }

 private:
  File& file_;
  std::uint8_t* buffer_;
  std::size_t& begin_;
  std::size_t& end_;
  std::int64_t budget_;
};

// The register operations of one checksum: fold, and fold with a copy.
struct Crc16Ops {
  using Reg = std::uint16_t;
  static constexpr Reg kPreset = 0xFFFF;
  static constexpr Reg kFinalXor = 0;
  static Reg Update(Reg reg, const void* p, std::size_t n) { return crc::Crc16Update(reg, p, n); }
  static Reg CopyUpdate(Reg reg, void* copy, const void* p, std::size_t n) {
    return crc::Crc16CopyUpdate(reg, copy, p, n);
  }
};
struct Crc32Ops {
  using Reg = std::uint32_t;
  static constexpr Reg kPreset = 0xFFFFFFFF;
  static constexpr Reg kFinalXor = 0xFFFFFFFF;
  static Reg Update(Reg reg, const void* p, std::size_t n) { return crc::Crc32Update(reg, p, n); }
  static Reg CopyUpdate(Reg reg, void* copy, const void* p, std::size_t n) {
    return crc::Crc32CopyUpdate(reg, copy, p, n);
  }
};

// A range split into full chunks and the rest. The number of full chunks is
// a signed 32-bit count, so one call covers up to 2^47 - 1 bytes.
struct Split {
  std::int32_t full;
  std::size_t rest;
};
Split SplitRange(std::int64_t count) {
  return {static_cast<std::int32_t>(count / static_cast<std::int64_t>(kChunkSize)),
          static_cast<std::size_t>(count % static_cast<std::int64_t>(kChunkSize))};
}

// Reads exactly n bytes into the start of ChunkBuffer. A short read means the
// caller asked for more than the file holds: raising beats folding stale
// buffer bytes into a checksum that would then look valid.
void ReadChunk(File& stream, std::size_t n) {
  if (stream.ReadSome(ChunkBuffer, n) != n) throw Error(kReadPastEnd);
}

// One read per chunk straight into ChunkBuffer: for ranges of less than two
// chunks, where a batch saves no read() call.
template <typename Ops>
typename Ops::Reg ChunkByChunk(Services& ui, File& stream, Split range) {
  typename Ops::Reg reg = Ops::kPreset;
  for (std::int32_t i = 0; i < range.full; ++i) {
    ui.ProcessMessages();
    ReadChunk(stream, kChunkSize);
    reg = Ops::Update(reg, ChunkBuffer, kChunkSize);
    ui.AdvanceProgress(kChunkSize / 100);
    // Tested only after a chunk: even a set flag lets the first chunk run.
    if (ui.AbortFlag() == 1) break;
  }
  ReadChunk(stream, range.rest);
  reg = Ops::Update(reg, ChunkBuffer, range.rest);
  if (range.rest >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(range.rest / 100));
  return reg ^ Ops::kFinalXor;
}

// The same contract, the bytes coming from a batch reader.
template <typename Ops>
typename Ops::Reg Batched(Services& ui, BatchReader& reader, Split range) {
  // ChunkBuffer must end up as the chunk reads would have left it: the last
  // full chunk, then the rest over its start. Both are copied while they are
  // folded; only a chunk that turns out to be the last because of an abort
  // is copied afterwards.
  typename Ops::Reg reg = Ops::kPreset;
  const std::uint8_t* last = nullptr;
  bool last_copied = false;
  for (std::int32_t i = 0; i < range.full; ++i) {
    ui.ProcessMessages();
    last = reader.Next(kChunkSize);
    if (last == nullptr) throw Error(kReadPastEnd);
    last_copied = i == range.full - 1;
    reg = last_copied ? Ops::CopyUpdate(reg, ChunkBuffer, last, kChunkSize)
                      : Ops::Update(reg, last, kChunkSize);
    ui.AdvanceProgress(kChunkSize / 100);
    if (ui.AbortFlag() == 1) break;
  }
  if (last != nullptr && !last_copied) std::memcpy(ChunkBuffer, last, kChunkSize);
  const std::uint8_t* tail = reader.Next(range.rest);
  if (tail == nullptr) throw Error(kReadPastEnd);
  reg = Ops::CopyUpdate(reg, ChunkBuffer, tail, range.rest);
  if (range.rest >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(range.rest / 100));
  return reg ^ Ops::kFinalXor;
}

template <typename Ops>
typename Ops::Reg StreamCrc(Services& ui, File& stream, std::int64_t count) {
  const Split range = SplitRange(count);
  if (range.full < 2) return ChunkByChunk<Ops>(ui, stream, range);
  // Batches read no further than the range, so the bytes left over can only
  // be those an abort skipped: they go back with one seek.
  std::size_t begin = 0;
  std::size_t end = 0;
  BatchReader reader(stream, g_scratch, begin, end, count);
  const typename Ops::Reg crc = Batched<Ops>(ui, reader, range);
  if (end > begin) stream.Seek(stream.Position() - static_cast<std::int64_t>(end - begin));
  return crc;
}

}  // namespace

std::uint16_t StreamCrc16(Services& ui, File& stream, std::int64_t count) {
  return StreamCrc<Crc16Ops>(ui, stream, count);
}

std::uint32_t StreamCrc32(Services& ui, File& stream, std::int64_t count) {
  return StreamCrc<Crc32Ops>(ui, stream, count);
}

// The reader's own batch buffer, on the heap: 512 KiB is too much for the
// stack frame of the function that owns the reader.
struct ChecksumReader::Batch {
  alignas(64) std::uint8_t bytes[kBatchSize];
  // bytes[begin, end) were read from the file but not handed out yet; the
  // file stands that many bytes ahead of the calls.
  std::size_t begin = 0;
  std::size_t end = 0;
};

ChecksumReader::ChecksumReader(File file)
    : file_(std::move(file)), batch_(std::make_unique_for_overwrite<Batch>()) {}

ChecksumReader::~ChecksumReader() = default;

std::uint16_t ChecksumReader::Crc16(Services& ui, std::int64_t count) {
  BatchReader reader(file_, batch_->bytes, batch_->begin, batch_->end, -1);
  return Batched<Crc16Ops>(ui, reader, SplitRange(count));
}

std::uint32_t ChecksumReader::Crc32(Services& ui, std::int64_t count) {
  BatchReader reader(file_, batch_->bytes, batch_->begin, batch_->end, -1);
  return Batched<Crc32Ops>(ui, reader, SplitRange(count));
}

namespace {

template <typename Ops>
ChecksumReader::Block OneBlock(Services& ui, BatchReader& reader, std::size_t count) {
  const bool full = count == kChunkSize;
  if (full) ui.ProcessMessages();
  const std::uint8_t* bytes = reader.Next(count);
  if (bytes == nullptr) throw Error(kReadPastEnd);
  const typename Ops::Reg crc = Ops::Update(Ops::kPreset, bytes, count) ^ Ops::kFinalXor;
  if (full || count >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(count / 100));
  return {crc, {bytes, count}};
}

}  // namespace

ChecksumReader::Block ChecksumReader::Block16(Services& ui, std::size_t count) {
  BatchReader reader(file_, batch_->bytes, batch_->begin, batch_->end, -1);
  return OneBlock<Crc16Ops>(ui, reader, count);
}

ChecksumReader::Block ChecksumReader::Block32(Services& ui, std::size_t count) {
  BatchReader reader(file_, batch_->bytes, batch_->begin, batch_->end, -1);
  return OneBlock<Crc32Ops>(ui, reader, count);
}

std::int64_t ChecksumReader::Position() const {
  return file_.Position() - static_cast<std::int64_t>(batch_->end - batch_->begin);
}

std::int64_t ChecksumReader::Size() const { return file_.Size(); }

File ChecksumReader::Release() {
  file_.Seek(Position());
  batch_->begin = batch_->end = 0;
  return std::move(file_);
}

void ChecksumReader::Close() {
  batch_->begin = batch_->end = 0;
  file_.Close();
}

}  // namespace zk
