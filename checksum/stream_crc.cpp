#include "checksum/stream_crc.h"

#include <algorithm>
#include <cstring>

#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "core/error.h"

namespace zk {

namespace {

constexpr char kReadPastEnd[] = "ファイルの末尾以降を読み込みました";

// A run of full chunks is read in batches of 8 chunks into a buffer of its
// own, and the chunks are then folded from there one by one. On a cached
// file much of a read() call's cost is fixed, so one call per 64 KiB costs
// more than the checksum itself. 512 KiB per call makes the reading cheap
// enough while the batch still sits in the second-level cache when it is
// folded; larger batches read a little faster but fold from further away
// and lose overall (see bench/README.md). What the caller sees stays that of
// one read per chunk: the pump, the progress and the abort test come chunk
// by chunk, the stream ends where the last chunk folded in ends, and
// ChunkBuffer holds the last full chunk afterwards.
constexpr std::int32_t kBatchChunks = 8;
alignas(64) std::uint8_t BatchBuffer[kBatchChunks * kChunkSize];

// Reads exactly n bytes into the start of ChunkBuffer. A short read means the
// caller asked for more than the file holds: raising beats folding stale
// buffer bytes into a checksum that would then look valid.
void ReadChunk(File& stream, std::size_t n) {
  if (stream.ReadSome(ChunkBuffer, n) != n) throw Error(kReadPastEnd);
}

template <typename Reg, typename Update>
Reg StreamCrc(Services& ui, File& stream, std::int64_t count, Reg reg, Update update) {
  // The number of full chunks is a signed 32-bit count, so one call covers
  // up to 2^47 - 1 bytes.
  const auto full = static_cast<std::int32_t>(count / static_cast<std::int64_t>(kChunkSize));
  if (full == 1) {
    ui.ProcessMessages();
    ReadChunk(stream, kChunkSize);
    reg = update(reg, ChunkBuffer, kChunkSize);
    ui.AdvanceProgress(kChunkSize / 100);
    // The abort test after the only chunk changes nothing here.
  } else if (full > 1) {
    const std::uint8_t* last = nullptr;
    for (std::int32_t done = 0; done < full;) {
      const std::int32_t batch = std::min(full - done, kBatchChunks);
      const std::size_t got =
          stream.ReadSome(BatchBuffer, static_cast<std::size_t>(batch) * kChunkSize);
      for (std::int32_t i = 0; i < batch; ++i) {
        ui.ProcessMessages();
        if (got < static_cast<std::size_t>(i + 1) * kChunkSize) throw Error(kReadPastEnd);
        last = BatchBuffer + static_cast<std::size_t>(i) * kChunkSize;
        reg = update(reg, last, kChunkSize);
        ui.AdvanceProgress(kChunkSize / 100);
        ++done;
        // Tested only after a chunk: even a set flag lets the first chunk run.
        if (ui.AbortFlag() == 1) {
          // Give back what was read beyond this chunk, so that the rest is
          // read from where the stream would stand after it.
          const std::size_t ahead = got - static_cast<std::size_t>(i + 1) * kChunkSize;
          if (ahead > 0) stream.Seek(stream.Position() - static_cast<std::int64_t>(ahead));
          done = full;
          break;
        }
      }
    }
    std::memcpy(ChunkBuffer, last, kChunkSize);
  }
  const auto rest = static_cast<std::size_t>(count % static_cast<std::int64_t>(kChunkSize));
  ReadChunk(stream, rest);
  reg = update(reg, ChunkBuffer, rest);
  if (rest >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(rest / 100));
  return reg;
}

}  // namespace

std::uint16_t StreamCrc16(Services& ui, File& stream, std::int64_t count) {
  return StreamCrc<std::uint16_t>(ui, stream, count, 0xFFFF, crc::Crc16Update);
}

std::uint32_t StreamCrc32(Services& ui, File& stream, std::int64_t count) {
  return StreamCrc<std::uint32_t>(ui, stream, count, 0xFFFFFFFFu, crc::Crc32Update) ^
         0xFFFFFFFFu;
}

}  // namespace zk
