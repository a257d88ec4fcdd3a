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

#include "core/services.h"
#include "repair/read_repair_file.h"

namespace zk::repair {

// Where the bytes come from; each call fills exactly n bytes or raises.
struct PatchSource {
  // n bytes of the damaged file from `offset`, all below its current size.
  std::function<void(std::uint64_t offset, std::uint8_t* out, std::size_t n)> damaged;
  // n bytes of record r's data, from byte `within` of it.
  std::function<void(std::size_t r, std::uint32_t within, std::uint8_t* out, std::size_t n)> record;
};

// The CRC-32 (or, for `crc32` false, the CRC-16 in the low bits) of the
// damaged file as it will be after patching: `patched_size` bytes, each
// from the record that covers it, else from the damaged file as it is now
// (`current_size` bytes), else zero, as a write past the end leaves a gap.
// `heads` have passed PatchedSize. One pass front to back that reads each
// byte once, replaced blocks not at all, and shows what a StreamCrc32 over
// the patched file would: a pump before every full 64 KiB chunk, progress
// +655 per full chunk and + rest div 100, and the abort test after every
// full chunk; an abort ends the pass at once with a meaningless result.
std::uint32_t PatchedCrc(Services& ui, bool crc32, std::span<const RecordHead> heads,
                         std::uint64_t current_size, std::uint64_t patched_size,
                         const PatchSource& source);

}  // namespace zk::repair
