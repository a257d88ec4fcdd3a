#include "repair/patched_crc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "checksum/chunk.h"
#include "checksum/crc_combine.h"
#include "checksum/crc_digest.h"
#include "checksum/range_pass.h"
#include "checksum/chunk.h"
#include "core/read_buffer.h"
#include "system/file.h"

namespace zk::repair {

namespace {

// Fills out[0, n) with the patched file's bytes from `at`: each from the
// record that covers it, else from the damaged file, else zero. The records
// are in file order and do not overlap, so the first that may cover `at` is
// found by halving; calls may come in any order, from several threads.
void FillPatched(std::span<const RecordHead> heads, std::uint64_t current_size,
                 const PatchSource& source, std::uint64_t at, std::uint8_t* out, std::size_t n) {
  const auto end_of = [](const RecordHead& head) { return head.offset + head.length; };
  std::size_t next = static_cast<std::size_t>(
      std::partition_point(heads.begin(), heads.end(),
                           [&](const RecordHead& head) { return end_of(head) <= at; }) -
      heads.begin());
  while (n > 0) {
    while (next < heads.size() && end_of(heads[next]) <= at) ++next;
    std::size_t take;
    if (next < heads.size() && heads[next].offset <= at) {
      const RecordHead& head = heads[next];
      take = static_cast<std::size_t>(std::min<std::uint64_t>(n, end_of(head) - at));
      source.record(next, static_cast<std::uint32_t>(at - head.offset), out, take);
    } else {
      // A stretch no record covers: the damaged file's bytes, then zeros.
      const std::uint64_t stretch_end = next < heads.size() ? heads[next].offset : UINT64_MAX;
      take = static_cast<std::size_t>(std::min<std::uint64_t>(n, stretch_end - at));
      const std::size_t from_file =
          at < current_size
              ? static_cast<std::size_t>(std::min<std::uint64_t>(take, current_size - at))
              : 0;
      if (from_file > 0) source.damaged(at, out, from_file);
      std::memset(out + from_file, 0, take - from_file);
    }
    at += take;
    out += take;
    n -= take;
  }
}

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

}  // namespace

PatchedFile PatchedCrc(Services& ui, CrcWidth width, std::span<const RecordHead> heads,
                       std::uint64_t current_size, std::uint64_t patched_size,
                       const PatchSource& source, unsigned threads) {
  // The patched file's chunks arrive cut at the pieces' edges as well, so
  // that every segment belongs to one piece, whose CRC is laid together
  // from its segments'.
  PatchedFile patched{0, PiecesOf(heads, patched_size)};
  std::vector<std::uint64_t> cuts;
  for (const Piece& piece : patched.pieces)
    if (piece.offset > 0) cuts.push_back(piece.offset);
  RangePass pass(
      [&](std::uint64_t at, std::uint8_t* out, std::size_t n) {
        FillPatched(heads, current_size, source, at, out, n);
        return n;
      },
      patched_size, {&CrcDigest(width), threads, {}, std::move(cuts)});
  for (Piece& piece : patched.pieces) piece.crc = EmptyCrc(width);
  std::size_t piece = 0;
  for (std::uint64_t chunk = 0; chunk < patched_size; chunk += kChunkSize) {
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, patched_size - chunk));
    for (std::uint64_t at = chunk; at < chunk + n;) {
      const RangePass::Segment segment = pass.Next();
      Piece& into = patched.pieces[piece];
      into.crc = CrcCombine(width, into.crc, CrcOf(segment.value), segment.length);
      at += segment.length;
      if (at == into.offset + into.length) ++piece;
    }
    if (!AfterChunk(ui, n)) return patched;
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
  const ReadBuffer block = MakeReadBuffer(kChunkSize);
  const DigestKind& digest = CrcDigest(width);
  for (Piece& piece : on_disk) {
    if (!piece.written) continue;
    // A record holds one block at most: one chunk, shown as a pass shows
    // a chunk.
    const auto n = static_cast<std::size_t>(piece.length);
    read(piece.offset, block.get(), n);
    const DigestValue value = digest.Of({block.get(), n});
    if (!AfterChunk(ui, n)) return 0;
    piece.crc = CrcOf(value);
  }
  return CombinePieces(width, on_disk);
}

}  // namespace zk::repair
