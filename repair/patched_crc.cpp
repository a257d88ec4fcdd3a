#include "repair/patched_crc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "checksum/crc_combine.h"
#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "core/pace.h"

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
  static std::uint64_t End(const RecordHead& head) { return head.offset + head.length; }

  std::span<const RecordHead> heads_;
  std::uint64_t current_size_;
  const PatchSource& source_;
  std::size_t next_ = 0;  // the first record that may still cover a byte
};

// The stretches of the patched file, in order: a piece per record, and one
// per gap between them (the damaged file's bytes, then zeros past its end).
std::vector<Piece> PiecesOf(std::span<const RecordHead> heads, std::uint64_t patched_size) {
  std::vector<Piece> pieces;
  pieces.reserve(2 * heads.size() + 1);
  std::uint64_t at = 0;
  for (const RecordHead& head : heads) {
    if (head.offset > at) pieces.push_back({at, head.offset - at, 0, false});
    pieces.push_back({head.offset, head.length, 0, true});
    at = head.offset + head.length;
  }
  if (patched_size > at) pieces.push_back({at, patched_size - at, 0, false});
  return pieces;
}

// Folds bytes into the CRC of the piece they belong to; calls come in file
// order and may cross from one piece into the next.
class PieceFolder {
 public:
  PieceFolder(CrcWidth width, std::vector<Piece>& pieces) : reg_(width), pieces_(pieces) {}

  void Fold(const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      Piece& piece = pieces_[next_];
      const auto take =
          static_cast<std::size_t>(std::min<std::uint64_t>(n, piece.offset + piece.length - at_));
      reg_.Update(p, take);
      p += take;
      n -= take;
      at_ += take;
      if (at_ == piece.offset + piece.length) {
        piece.crc = reg_.Value();
        ++next_;
        reg_.Reset();
      }
    }
  }

 private:
  crc::CrcRegister reg_;
  std::vector<Piece>& pieces_;
  std::size_t next_ = 0;
  std::uint64_t at_ = 0;
};

// Folds `n` bytes that arrive in chunks of up to 64 KiB, as StreamCrc32
// shows its pass: a pump before every full chunk, the progress, and the
// abort test after it. False when the abort button stopped the pass.
template <typename Fold>
bool FoldChunks(Services& ui, const std::uint8_t* p, std::size_t n, Fold&& fold) {
  for (std::size_t chunk = 0; chunk < n; chunk += kChunkSize) {
    const std::size_t length = std::min(kChunkSize, n - chunk);
    BeforeChunk(ui, length);
    fold(p + chunk, length);
    if (!AfterChunk(ui, length)) return false;
  }
  return true;
}

}  // namespace

PatchedFile PatchedCrc(Services& ui, CrcWidth width, std::span<const RecordHead> heads,
                       std::uint64_t current_size, std::uint64_t patched_size,
                       const PatchSource& source) {
  PatchedFile patched{0, PiecesOf(heads, patched_size)};
  PieceFolder folder(width, patched.pieces);
  PatchedBytes bytes(heads, current_size, source);
  std::vector<std::uint8_t> batch(std::min<std::uint64_t>(kBatchSize, patched_size));
  for (std::uint64_t at = 0; at < patched_size;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBatchSize, patched_size - at));
    bytes.Fill(at, batch.data(), n);
    // Batches are whole chunks: only the file's last chunk is short.
    if (!FoldChunks(ui, batch.data(), n,
                    [&](const std::uint8_t* p, std::size_t m) { folder.Fold(p, m); }))
      return patched;
    at += n;
  }
  patched.crc = CombinePieces(width, patched.pieces);
  return patched;
}

std::uint32_t CombinePieces(CrcWidth width, std::span<const Piece> pieces) {
  std::uint32_t crc = EmptyCrc(width);
  for (const Piece& piece : pieces) crc = CrcCombine(width, crc, piece.crc, piece.length);
  return crc;
}

std::uint32_t WrittenCrc(
    Services& ui, CrcWidth width, std::span<const Piece> pieces,
    const std::function<void(std::uint64_t offset, std::uint8_t* out, std::size_t n)>& read) {
  std::vector<Piece> on_disk(pieces.begin(), pieces.end());
  std::vector<std::uint8_t> block(kChunkSize);
  for (Piece& piece : on_disk) {
    if (!piece.written) continue;
    // A record holds one block at most: one chunk, pumped before it is
    // read, as StreamCrc32 pumps before it reads a full chunk.
    const auto n = static_cast<std::size_t>(piece.length);
    BeforeChunk(ui, n);
    read(piece.offset, block.data(), n);
    crc::CrcRegister reg(width);
    reg.Update(block.data(), n);
    if (!AfterChunk(ui, n)) return 0;
    piece.crc = reg.Value();
  }
  return CombinePieces(width, on_disk);
}

}  // namespace zk::repair
