#include "checksum/stream_crc.h"

#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "core/error.h"

namespace zk {

namespace {

// Reads exactly n bytes into the start of ChunkBuffer. A short read means the
// caller asked for more than the file holds: raising beats folding stale
// buffer bytes into a checksum that would then look valid.
void ReadChunk(File& stream, std::size_t n) {
  if (stream.ReadSome(ChunkBuffer, n) != n) throw Error("ファイルの末尾以降を読み込みました");
}

template <typename Reg, typename Update>
Reg StreamCrc(Services& ui, File& stream, std::int64_t count, Reg reg, Update update) {
  // The number of full chunks is a signed 32-bit count, so one call covers
  // up to 2^47 - 1 bytes.
  const auto full = static_cast<std::int32_t>(count / static_cast<std::int64_t>(kChunkSize));
  for (std::int32_t i = 0; i < full; ++i) {
    ui.ProcessMessages();
    ReadChunk(stream, kChunkSize);
    reg = update(reg, ChunkBuffer, kChunkSize);
    ui.AdvanceProgress(kChunkSize / 100);
    // Tested only after a chunk: even a set flag lets the first chunk run.
    if (ui.AbortFlag() == 1) break;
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
