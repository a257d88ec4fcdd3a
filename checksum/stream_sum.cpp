#include "checksum/stream_sum.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "checksum/chunk.h"
#include "checksum/crc_digest.h"
#include "core/read_buffer.h"
#include "system/error.h"

namespace zk {

namespace {

// Hands out the bytes of a file from a batch buffer of `capacity` bytes,
// reading a batch whenever the buffer runs short. buffer[begin, end) holds
// the bytes read from the file but not handed out yet; it is the caller's,
// so that the bytes can outlive the reader (a ChecksumReader keeps them for
// its next call) or die with the call (StreamSum).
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

  // The next n bytes (n <= kChunkSize and n <= capacity); raises when the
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
      // Folding in bytes that were never read would give a value that
      // looks valid.
      if (end_ < n) throw Error(ReadPastEndText());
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

// The contract of StreamSum over the bytes of a batch reader.
DigestValue Summed(Services& ui, BatchReader& reader, std::int64_t count, Digest& digest) {
  ShowChunks(
      ui, static_cast<std::uint64_t>(count),
      [&](std::uint64_t, std::size_t n) { digest.Update(reader.Next(n), n); }, true);
  return digest.Finish();
}

}  // namespace

DigestValue StreamSum(Services& ui, File& stream, std::int64_t count, const DigestKind& digest) {
  // The call's own buffer, no larger than the range: a small file costs a
  // small allocation, and each read() takes the whole range when it fits.
  const std::size_t capacity =
      count <= 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(count, kBatchSize));
  const ReadBuffer buffer = MakeReadBuffer(capacity);
  // Batches read no further than the range, so the bytes left over can only
  // be those an abort skipped: they go back with one seek.
  std::size_t begin = 0;
  std::size_t end = 0;
  BatchReader reader(stream, buffer.get(), capacity, begin, end, count);
  const DigestValue value = Summed(ui, reader, count, *digest.Start());
  if (end > begin) stream.Seek(stream.Position() - static_cast<std::int64_t>(end - begin));
  return value;
}

std::uint32_t StreamCrc(Services& ui, File& stream, std::int64_t count, CrcWidth width) {
  return CrcOf(StreamSum(ui, stream, count, CrcDigest(width)));
}

std::uint16_t StreamCrc16(Services& ui, File& stream, std::int64_t count) {
  return static_cast<std::uint16_t>(StreamCrc(ui, stream, count, CrcWidth::Crc16));
}

std::uint32_t StreamCrc32(Services& ui, File& stream, std::int64_t count) {
  return StreamCrc(ui, stream, count, CrcWidth::Crc32);
}

DigestValue BytesSum(Services& ui, std::span<const std::uint8_t> bytes, const DigestKind& kind) {
  const std::unique_ptr<Digest> digest = kind.Start();
  ShowChunks(
      ui, bytes.size(),
      [&](std::uint64_t at, std::size_t n) { digest->Update(bytes.data() + at, n); }, true);
  return digest->Finish();
}

// The reader's own batch buffer: the bytes read from the file but not
// handed out yet, bytes[begin, end); the file stands that many bytes ahead
// of the calls.
struct ChecksumReader::Batch {
  ReadBuffer bytes = MakeReadBuffer(kBatchSize);
  std::size_t begin = 0;
  std::size_t end = 0;
};

ChecksumReader::ChecksumReader(File file)
    : file_(std::move(file)), batch_(std::make_unique<Batch>()) {}

ChecksumReader::~ChecksumReader() = default;

DigestValue ChecksumReader::Sum(Services& ui, std::int64_t count, const DigestKind& digest) {
  BatchReader reader(file_, batch_->bytes.get(), kBatchSize, batch_->begin, batch_->end, -1);
  try {
    return Summed(ui, reader, count, DigestOf(digest));
  } catch (...) {
    // The digest holds some of the bytes: the next call begins another.
    digest_.reset();
    throw;
  }
}

ChecksumReader::Block ChecksumReader::NextBlock(Services& ui, std::size_t count,
                                                const DigestKind& kind) {
  BatchReader reader(file_, batch_->bytes.get(), kBatchSize, batch_->begin, batch_->end, -1);
  const std::uint8_t* bytes = reader.Next(count);
  Digest& digest = DigestOf(kind);
  digest.Update(bytes, count);
  const DigestValue value = digest.Finish();
  // The caller reads the stop button after each block.
  AfterChunk(ui, count);
  return {value, {bytes, count}};
}

Digest& ChecksumReader::DigestOf(const DigestKind& kind) {
  // Begun once for the calls of one kind, a file's blocks one after the
  // other: a digest starts over when finished.
  if (kind_ != &kind || digest_ == nullptr) {
    digest_ = kind.Start();
    kind_ = &kind;
  }
  return *digest_;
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
