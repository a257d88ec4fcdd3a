#pragma once

// The CRC that the damaged file will have once the repair records are
// written into it, computed before anything is written: a repair file that
// does not fit the file (made from another version of the good copy, stale
// or crafted) is then refused while the file is still as it was, instead of
// being found out by the verification after the good blocks are gone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "checksum/crc_width.h"
#include "core/services.h"
#include "repair/repair_file.h"

namespace zk::repair {

// Where the bytes come from; each call fills exactly n bytes or raises.
// A pass with several threads calls them from all of them at once.
struct PatchSource {
  // n bytes of the damaged file from `offset`, all below its current size.
  std::function<void(std::uint64_t offset, std::uint8_t* out, std::size_t n)> damaged;
  // n bytes of record r's data, from byte `within` of it.
  std::function<void(std::size_t r, std::uint32_t within, std::uint8_t* out, std::size_t n)> record;
};

// A stretch of the patched file and the CRC of its bytes: either one
// record's data (`written`), or bytes that no record covers, which the
// repair leaves as they are.
struct Piece {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::uint32_t crc = 0;  // CRC-32, or the CRC-16 in the low bits
  bool written = false;
};

struct PatchedFile {
  std::uint32_t crc = 0;      // of the whole patched file
  std::vector<Piece> pieces;  // in file order, together the whole file
};

// The CRC of `width` (a CRC-16 in the low bits) of the damaged file as it
// will be after patching: `patched_size` bytes, each from the record that
// covers it, else from the damaged file as it is now (`current_size`
// bytes), else zero, as a write past the end leaves a gap.
// `heads` have passed PatchedSize. One pass front to back that reads each
// byte once, replaced blocks not at all, and shows what a StreamCrc32 over
// the patched file would: progress +655 per full chunk and + rest div
// 100, and a look at the stop token after every full 64 KiB chunk; an abort ends the pass at once with a meaningless result.
// The pieces' CRCs let the check after writing read back only the records.
// With `threads` above 1 that many threads read and sum the patched file
// at once (checksum/range_pass.h), and the calling thread shows the
// same.
PatchedFile PatchedCrc(Services& ui, CrcWidth width, std::span<const RecordHead> heads,
                       std::uint64_t current_size, std::uint64_t patched_size,
                       const PatchSource& source, unsigned threads = 1);

// The CRC of the file that `pieces` make up, from their CRCs alone.
std::uint32_t CombinePieces(CrcWidth width, std::span<const Piece> pieces);

// The CRC of the patched file as it is on the disk once the records are
// written: the written pieces are read back through `read` (n bytes of the
// file from `offset`) and summed, the others keep the CRC the first pass
// gave them. The progress counts the bytes read back, with a look at the
// stop token after every 64 KiB; an abort ends the pass at once
// with a meaningless result.
std::uint32_t WrittenCrc(
    Services& ui, CrcWidth width, std::span<const Piece> pieces,
    const std::function<void(std::uint64_t offset, std::uint8_t* out, std::size_t n)>& read);

}  // namespace zk::repair
