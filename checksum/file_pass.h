#pragma once

// One open file through the reading pipeline: read with several threads at
// once where that pays off (checksum/range_pass.h), and on the calling
// thread front to back where it does not (checksum/stream_sum.h): a run of
// one thread (Reading), a file that reads as from a disk that seeks
// (several readers would make it seek between their places), a range too
// small to share, or a digest that does not combine. Either way the
// calling thread shows the same progress and looks at the stop token in
// the same order, and raises the same errors; it alone talks to the services.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "checksum/crc_width.h"
#include "checksum/digest.h"
#include "checksum/range_pass.h"
#include "checksum/stream_sum.h"
#include "core/reading.h"
#include "core/services.h"
#include "system/file.h"

namespace zk {

// Whether a pass over `length` bytes of `file` reads with several threads
// under `reading`, for a digest that combines.
bool PassesInParallel(const Reading& reading, const File& file, std::int64_t length);

// The value of `digest` over the first `count` bytes of `file`, from its
// start, with the contract of StreamSum (the progress, the look at the stop
// token after every full chunk, and the errors), through the
// file's one descriptor. The file's position afterwards is unspecified.
// After an abort the result is meaningless.
DigestValue FileSum(Services& ui, File& file, std::int64_t count, const DigestKind& digest,
                    const Reading& reading);

// The block table of the block repair: a file's 64 KiB blocks front to
// back, each with its own CRC, for callers that go through a file block by
// block (the info file, the block comparison), and the bytes of the blocks
// the caller keeps.
class BlockSums {
 public:
  // Whether a block's bytes are wanted, by its index and CRC; asked on the
  // threads that read.
  using KeepBlock = std::function<bool(std::uint64_t index, std::uint32_t crc)>;
  // Over the first `length` bytes of `file`, which it owns; nothing may
  // write to the file meanwhile.
  BlockSums(File file, std::uint64_t length, CrcWidth width, const Reading& reading,
            KeepBlock keep = {});
  ~BlockSums();  // closes the file without raising
  BlockSums(const BlockSums&) = delete;
  BlockSums& operator=(const BlockSums&) = delete;

  struct Block {
    std::uint32_t crc;  // the CRC-16 in the low bits
    std::span<const std::uint8_t> bytes;
  };
  // The next `count` bytes (at most 64 KiB) as a block, with the contract
  // of ChecksumReader::NextBlock: the progress after a block (the look at
  // the stop token is the caller's), and the bytes of a
  // kept block valid until the next call (of the others maybe none).
  // Blocks are the file's 64 KiB blocks from its start, the last one
  // shorter; after an abort a caller may take a last block of any size
  // from where it stopped, whose CRC is then meaningless.
  Block Next(Services& ui, std::size_t count);
  // Closes the file, raising when the close reports an error.
  void Close();

 private:
  std::uint64_t length_;
  const DigestKind& digest_;
  std::uint64_t position_ = 0;
  // One of the two: the file read on this thread, or the file and its pass.
  std::optional<ChecksumReader> reader_;
  File file_;
  std::unique_ptr<RangePass> pass_;
};

}  // namespace zk
