#include "checksum/file_pass.h"

#include <algorithm>
#include <utility>

#include "checksum/crc_combine.h"
#include "checksum/crc_tables.h"
#include "core/pace.h"

namespace zk {

namespace {

// A range is shared out only when each of two threads gets a batch of
// 512 KiB at least: a smaller one costs one or two reads on one thread.
constexpr std::int64_t kMinSharedLength = 2 * 8 * static_cast<std::int64_t>(kChunkSize);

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

std::uint32_t FileCrc(Services& ui, File& file, std::int64_t count, CrcWidth width,
                      const Reading& reading) {
  if (!PassesInParallel(reading, file, count)) return StreamCrc(ui, file, count, width);
  ParallelPass pass(ReaderOf(file), static_cast<std::uint64_t>(count),
                    {width, ReadingThreads(reading), {}, {}});
  // The chunks' CRCs, laid one after the other.
  std::uint32_t crc = EmptyCrc(width);
  const std::int64_t full = count / static_cast<std::int64_t>(kChunkSize);
  const auto rest = static_cast<std::size_t>(count % static_cast<std::int64_t>(kChunkSize));
  for (std::int64_t i = 0; i < full; ++i) {
    BeforeChunk(ui, kChunkSize);
    crc = CrcCombine(width, crc, pass.Next().crc, kChunkSize);
    if (!AfterChunk(ui, kChunkSize)) {
      // Stopped: the stream routines still fold in `rest` bytes from
      // where they stopped and move the bar by them; the result means
      // nothing either way, so only the bar moves here.
      AfterChunk(ui, rest);
      return crc;
    }
  }
  if (rest > 0) crc = CrcCombine(width, crc, pass.Next().crc, rest);
  AfterChunk(ui, rest);
  return crc;
}

BlockSums::BlockSums(File file, std::uint64_t length, CrcWidth width, const Reading& reading,
                     KeepBlock keep)
    : length_(length), width_(width) {
  if (!PassesInParallel(reading, file, static_cast<std::int64_t>(length))) {
    reader_.emplace(std::move(file));
    return;
  }
  file_ = std::move(file);
  KeepBytes keep_bytes;
  if (keep)
    keep_bytes = [keep = std::move(keep)](std::uint64_t offset, std::size_t, std::uint32_t crc) {
      return keep(offset / kChunkSize, crc);
    };
  pass_ = std::make_unique<ParallelPass>(
      ReaderOf(file_), length,
      ParallelPass::Options{width, ReadingThreads(reading), std::move(keep_bytes), {}});
}

BlockSums::~BlockSums() {
  // The pass's threads read through the file: they end first.
  pass_.reset();
}

ChecksumReader::Block BlockSums::Next(Services& ui, std::size_t count) {
  if (reader_) return reader_->NextBlock(ui, count, width_);
  ChecksumReader::Block block{EmptyCrc(width_), {}};
  BeforeChunk(ui, count);
  // A block of the file's own, which the pass summed; anything else is the
  // last block an aborted caller takes, which nobody reads (see above).
  if (count > 0 && position_ < length_ &&
      count == std::min<std::uint64_t>(kChunkSize, length_ - position_)) {
    const ParallelPass::Segment segment = pass_->Next();
    block = {segment.crc, segment.bytes};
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
