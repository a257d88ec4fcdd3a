#include "repair/patched_crc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"

namespace zk::repair {

namespace {

// The patched file is assembled in batches of eight chunks and folded chunk
// by chunk: a read() per 64 KiB costs more than its checksum on a cached
// file, and 512 KiB still folds from the second-level cache.
constexpr std::size_t kBatchSize = 8 * kChunkSize;

// The patched file's bytes, in order, from the records and the damaged file.
class PatchedBytes {
 public:
  PatchedBytes(std::span<const RecordHead> heads, std::uint64_t current_size,
               const PatchSource& source)
      : heads_(heads), current_size_(current_size), source_(source) {}

  // Fills out[0, n) with the patched bytes from `at`; calls come in order.
  void Fill(std::uint64_t at, std::uint8_t* out, std::size_t n) {
    while (n > 0) {
      while (next_ < heads_.size() && End(heads_[next_]) <= at) ++next_;
      std::size_t take;
      if (next_ < heads_.size() && heads_[next_].offset <= at) {
        const RecordHead& head = heads_[next_];
        take = static_cast<std::size_t>(std::min<std::uint64_t>(n, End(head) - at));
        source_.record(next_, static_cast<std::uint32_t>(at - head.offset), out, take);
      } else {
        // A stretch no record covers: the damaged file's bytes, then zeros.
        const std::uint64_t stretch_end = next_ < heads_.size() ? heads_[next_].offset : UINT64_MAX;
        take = static_cast<std::size_t>(std::min<std::uint64_t>(n, stretch_end - at));
        const std::size_t from_file =
            at < current_size_
                ? static_cast<std::size_t>(std::min<std::uint64_t>(take, current_size_ - at))
                : 0;
        if (from_file > 0) source_.damaged(at, out, from_file);
        std::memset(out + from_file, 0, take - from_file);
      }
      at += take;
      out += take;
      n -= take;
    }
  }

 private:
  static std::uint64_t End(const RecordHead& head) {
    return std::uint64_t{head.offset} + head.length;
  }

  std::span<const RecordHead> heads_;
  std::uint64_t current_size_;
  const PatchSource& source_;
  std::size_t next_ = 0;  // the first record that may still cover a byte
};

}  // namespace

std::uint32_t PatchedCrc(Services& ui, bool crc32, std::span<const RecordHead> heads,
                         std::uint64_t current_size, std::uint64_t patched_size,
                         const PatchSource& source) {
  PatchedBytes bytes(heads, current_size, source);
  std::vector<std::uint8_t> batch(std::min<std::uint64_t>(kBatchSize, patched_size));
  std::uint32_t reg32 = 0xFFFFFFFFu;
  std::uint16_t reg16 = 0xFFFF;
  const auto fold = [&](const std::uint8_t* p, std::size_t n) {
    if (crc32)
      reg32 = crc::Crc32Update(reg32, p, n);
    else
      reg16 = crc::Crc16Update(reg16, p, n);
  };
  for (std::uint64_t at = 0; at < patched_size;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBatchSize, patched_size - at));
    bytes.Fill(at, batch.data(), n);
    for (std::size_t chunk = 0; chunk < n; chunk += kChunkSize) {
      const std::size_t length = std::min(kChunkSize, n - chunk);
      if (length < kChunkSize) {
        // Only the file's last chunk is short: batches are whole chunks.
        fold(batch.data() + chunk, length);
        if (length >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(length / 100));
        break;
      }
      ui.ProcessMessages();
      fold(batch.data() + chunk, length);
      ui.AdvanceProgress(kChunkSize / 100);
      if (ui.AbortFlag()) return 0;
    }
    at += n;
  }
  return crc32 ? reg32 ^ 0xFFFFFFFFu : reg16;
}

}  // namespace zk::repair
