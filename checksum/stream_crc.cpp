#include "checksum/stream_crc.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "core/pace.h"
#include "system/error.h"
#include "system/file.h"

namespace zk {

namespace {

// Ranges are read in batches of up to 8 chunks into a buffer and folded
// from there chunk by chunk. On a cached file much of a read() call's cost
// is fixed, so one call per 64 KiB costs more than the checksum itself.
// 512 KiB per call makes the reading cheap enough while the batch still sits
// in the second-level cache when it is folded; larger batches read a little
// faster but fold from further away and lose overall (see bench/README.md).
// What the caller sees stays that of one read per chunk: the pump, the
// progress and the abort test come chunk by chunk, and the caller's position
// ends where the last chunk folded in ends.
constexpr std::size_t kBatchSize = 8 * kChunkSize;

// The kernels' widest loads are 64 bytes: a buffer on that boundary keeps
// every one of them within a cache line.
constexpr std::align_val_t kBufferAlignment{64};

struct AlignedDelete {
  void operator()(std::uint8_t* p) const { ::operator delete[](p, kBufferAlignment); }
};
using Buffer = std::unique_ptr<std::uint8_t[], AlignedDelete>;

// Uninitialised: the reads fill what is used.
Buffer NewBuffer(std::size_t size) {
  return Buffer(static_cast<std::uint8_t*>(::operator new[](size, kBufferAlignment)));
}

// Hands out the bytes of a file from a batch buffer of `capacity` bytes,
// reading a batch whenever the buffer runs short. buffer[begin, end) holds
// the bytes read from the file but not handed out yet; it is the caller's,
// so that the bytes can outlive the reader (a ChecksumReader keeps them for
// its next call) or die with the call (StreamCrc16/32).
class BatchReader {
 public:
  // budget: how many bytes the reader may read, or -1 for no limit.
  BatchReader(File& file, std::uint8_t* buffer, std::size_t capacity, std::size_t& begin,
              std::size_t& end, std::int64_t budget)
      : file_(file),
        buffer_(buffer),
        capacity_(capacity),
        begin_(begin),
        end_(end),
        budget_(budget) {}
  BatchReader(const BatchReader&) = delete;
  BatchReader& operator=(const BatchReader&) = delete;

  // The next n bytes (n <= kChunkSize and n <= capacity), or null when the
  // file ends first.
  const std::uint8_t* Next(std::size_t n) {
    if (end_ - begin_ < n) {
      const std::size_t have = end_ - begin_;
      std::memmove(buffer_, buffer_ + begin_, have);
      // Kept consistent before the read, which may raise.
      begin_ = 0;
      end_ = have;
      std::size_t want = capacity_ - have;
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
  std::size_t capacity_;
  std::size_t& begin_;
  std::size_t& end_;
  std::int64_t budget_;
};

// The register operations of one checksum.
struct Crc16Ops {
  using Reg = std::uint16_t;
  static constexpr Reg kPreset = 0xFFFF;
  static constexpr Reg kFinalXor = 0;
  static Reg Update(Reg reg, const void* p, std::size_t n) { return crc::Crc16Update(reg, p, n); }
};
struct Crc32Ops {
  using Reg = std::uint32_t;
  static constexpr Reg kPreset = 0xFFFFFFFF;
  static constexpr Reg kFinalXor = 0xFFFFFFFF;
  static Reg Update(Reg reg, const void* p, std::size_t n) { return crc::Crc32Update(reg, p, n); }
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

// The contract of StreamCrc16/32 over the bytes of a batch reader. A file
// that ends inside the range raises: folding in bytes that were never read
// would give a checksum that looks valid.
template <typename Ops>
typename Ops::Reg Batched(Services& ui, BatchReader& reader, Split range) {
  typename Ops::Reg reg = Ops::kPreset;
  for (std::int32_t i = 0; i < range.full; ++i) {
    BeforeChunk(ui, kChunkSize);
    const std::uint8_t* chunk = reader.Next(kChunkSize);
    if (chunk == nullptr) throw Error(ReadPastEndText());
    reg = Ops::Update(reg, chunk, kChunkSize);
    if (!AfterChunk(ui, kChunkSize)) break;
  }
  const std::uint8_t* tail = reader.Next(range.rest);
  if (tail == nullptr) throw Error(ReadPastEndText());
  reg = Ops::Update(reg, tail, range.rest);
  AfterChunk(ui, range.rest);
  return reg ^ Ops::kFinalXor;
}

template <typename Ops>
typename Ops::Reg StreamCrc(Services& ui, File& stream, std::int64_t count) {
  // The call's own buffer, no larger than the range: a small file costs a
  // small allocation, and each read() takes the whole range when it fits.
  const std::size_t capacity =
      count <= 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(count, kBatchSize));
  const Buffer buffer = NewBuffer(capacity);
  // Batches read no further than the range, so the bytes left over can only
  // be those an abort skipped: they go back with one seek.
  std::size_t begin = 0;
  std::size_t end = 0;
  BatchReader reader(stream, buffer.get(), capacity, begin, end, count);
  const typename Ops::Reg crc = Batched<Ops>(ui, reader, SplitRange(count));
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

std::uint32_t StreamCrc(Services& ui, File& stream, std::int64_t count, CrcWidth width) {
  return width == CrcWidth::Crc32 ? StreamCrc32(ui, stream, count) : StreamCrc16(ui, stream, count);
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
  BatchReader reader(file_, batch_->bytes, kBatchSize, batch_->begin, batch_->end, -1);
  return Batched<Crc16Ops>(ui, reader, SplitRange(count));
}

std::uint32_t ChecksumReader::Crc32(Services& ui, std::int64_t count) {
  BatchReader reader(file_, batch_->bytes, kBatchSize, batch_->begin, batch_->end, -1);
  return Batched<Crc32Ops>(ui, reader, SplitRange(count));
}

namespace {

template <typename Ops>
ChecksumReader::Block OneBlock(Services& ui, BatchReader& reader, std::size_t count) {
  BeforeChunk(ui, count);
  const std::uint8_t* bytes = reader.Next(count);
  if (bytes == nullptr) throw Error(ReadPastEndText());
  const typename Ops::Reg crc = Ops::Update(Ops::kPreset, bytes, count) ^ Ops::kFinalXor;
  // The caller reads the stop button after each block.
  AfterChunk(ui, count);
  return {crc, {bytes, count}};
}

}  // namespace

ChecksumReader::Block ChecksumReader::Block16(Services& ui, std::size_t count) {
  BatchReader reader(file_, batch_->bytes, kBatchSize, batch_->begin, batch_->end, -1);
  return OneBlock<Crc16Ops>(ui, reader, count);
}

ChecksumReader::Block ChecksumReader::Block32(Services& ui, std::size_t count) {
  BatchReader reader(file_, batch_->bytes, kBatchSize, batch_->begin, batch_->end, -1);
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
