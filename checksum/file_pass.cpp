#include "checksum/file_pass.h"

#include <algorithm>
#include <utility>

#include "checksum/chunk.h"
#include "checksum/crc_digest.h"

namespace zk {

namespace {

// A range is shared out only when each of two threads gets a batch at
// least: a smaller one costs one or two reads on one thread.
constexpr std::int64_t kMinSharedLength = 2 * static_cast<std::int64_t>(kBatchSize);

RangeReader ReaderOf(File& file) {
  return [&file](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    return file.ReadSomeAt(static_cast<std::int64_t>(offset), out, n);
  };
}

}  // namespace

bool PassesInParallel(const Reading& reading, const File& file, std::int64_t length) {
  // The cheap tests first: the thread count and the disk's answer cost
  // system calls.
  return length >= kMinSharedLength && ReadingThreads(reading) > 1 &&
         !ReadsAsSeeking(reading, file, length);
}

DigestValue FileSum(Services& ui, File& file, std::int64_t count, const DigestKind& digest,
                    const Reading& reading) {
  if (!digest.Combines() || !PassesInParallel(reading, file, count))
    return StreamSum(ui, file, count, digest);
  RangePass pass(ReaderOf(file), static_cast<std::uint64_t>(count),
                 {&digest, ReadingThreads(reading), {}, {}});
  // The chunks' values, laid one after the other. Stopped, the stream
  // routines still fold in the rest from where they stopped and move the
  // bar by it; the result means nothing either way, so only the bar moves
  // here.
  DigestValue value = digest.Empty();
  ShowChunks(
      ui, static_cast<std::uint64_t>(count),
      [&](std::uint64_t, std::size_t n) { value = digest.Combine(value, pass.Next().value, n); },
      false);
  return value;
}

BlockSums::BlockSums(File file, std::uint64_t length, CrcWidth width, const Reading& reading,
                     KeepBlock keep)
    : length_(length), digest_(CrcDigest(width)) {
  if (!PassesInParallel(reading, file, static_cast<std::int64_t>(length))) {
    reader_.emplace(std::move(file));
    return;
  }
  file_ = std::move(file);
  KeepBytes keep_bytes;
  if (keep)
    keep_bytes = [keep = std::move(keep)](std::uint64_t offset, std::size_t,
                                          const DigestValue& value) {
      return keep(offset / kChunkSize, CrcOf(value));
    };
  pass_ = std::make_unique<RangePass>(
      ReaderOf(file_), length,
      RangePass::Options{&digest_, ReadingThreads(reading), std::move(keep_bytes), {}});
}

BlockSums::~BlockSums() {
  // The pass's threads read through the file: they end first.
  pass_.reset();
}

BlockSums::Block BlockSums::Next(Services& ui, std::size_t count) {
  if (reader_) {
    const ChecksumReader::Block block = reader_->NextBlock(ui, count, digest_);
    return {CrcOf(block.value), block.bytes};
  }
  Block block{CrcOf(digest_.Empty()), {}};
  // A block of the file's own, which the pass summed; anything else is the
  // last block an aborted caller takes, which nobody reads (see above).
  if (count > 0 && position_ < length_ &&
      count == std::min<std::uint64_t>(kChunkSize, length_ - position_)) {
    const RangePass::Segment segment = pass_->Next();
    block = {CrcOf(segment.value), segment.bytes};
  }
  position_ += count;
  AfterChunk(ui, count);
  return block;
}

void BlockSums::Close() {
  if (reader_) {
    reader_->Close();
    return;
  }
  pass_.reset();
  file_.Close();
}

}  // namespace zk
