#pragma once

// The reader of info files (.zkc), as step 2 takes them from the other
// party: every check made before a byte of the file is trusted. It reads
// the file's bytes from memory, so that it can be tried on any bytes at
// memory speed; fetching them from the disk is the caller's.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/services.h"
#include "repair/repair_state.h"

namespace zk::repair {

// What an accepted info file holds besides its block entries.
struct InfoFile {
  bool crc32 = true;       // "zkc32" / "zkc64"; false for the older "ZKC" with CRC-16
  bool wide = false;       // "zkc64": S in 64 bits, answered by "zkr64"
  std::uint64_t size = 0;  // S
  std::string recorded;    // the L name bytes, copied into the repair file
};

// How many of the first bytes of an info file of `length` bytes the reader
// needs, from its first min(length, kInfoHeaderSize) bytes `head`: all of
// them when the length is one that the head's form and S allow, else just
// the head (such a file is refused before its entries matter). An info
// file grows with the file it describes, so nothing larger than its head
// says is ever read into memory.
std::size_t InfoBytesNeeded(std::span<const std::uint8_t> head, std::uint64_t length);

// Checks an info file of `length` bytes whose first InfoBytesNeeded(length)
// bytes are `bytes`, in the order the other party's program checks it:
// the magic, the head, the length against S and the form, the self-CRC (a
// pass with progress, pump and abort test like StreamCrc32). The block
// entries land in state.BlockCrc32 or state.BlockCrc16 and S in
// state.RecordedSize. A refusal or an abort is logged and gives nothing,
// with `outcome` saying which. A head field beyond the bytes raises
// "ファイルの末尾以降を読み込みました", as reading it from the file would.
std::optional<InfoFile> ReadInfoFile(Services& ui, RepairState& state,
                                     std::span<const std::uint8_t> bytes, std::uint64_t length,
                                     Outcome& outcome);

}  // namespace zk::repair
