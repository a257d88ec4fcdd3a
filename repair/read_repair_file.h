#pragma once

// The reader of repair files (.zkr), as step 3 takes them from the other
// party. Its parts work on bytes already in memory, so that they can be
// tried on any bytes at memory speed; fetching the bytes from the disk
// (the head, each record head, the self-CRC pass) is the caller's.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zk::repair {

// What the head of a repair file says.
struct RepairHead {
  bool crc32 = true;            // "zkr32" / "zkr64"; false for the older "ZKR2" (CRC-16)
  bool wide = false;            // "zkr64": S, R - 1 and record offsets in more bits
  std::uint64_t size = 0;       // S, the damaged file's recorded size
  std::string recorded;         // the recorded name, up to its first zero byte
  std::uint32_t last = 0;       // the last record index, R - 1
  std::uint32_t whole_crc = 0;  // the good file's CRC (16 bits in "ZKR2")
};

// The head, from the first bytes of a repair file (kRepairHeaderSize of
// them, fewer when the file is shorter). Nothing when the magic is neither
// form; a field beyond the bytes raises "ファイルの末尾以降を読み込みました",
// as reading it from the file would.
std::optional<RepairHead> DecodeRepairHead(std::span<const std::uint8_t> bytes);

struct RecordHead {
  std::uint64_t offset = 0;  // where the block starts in the damaged file
  std::uint32_t length = 0;  // its bytes in the record
};

// A record head from its kRecordHeadSize bytes; `wide` for "zkr64", whose
// block offsets have 48 bits.
RecordHead DecodeRecordHead(std::span<const std::uint8_t> bytes, bool wide);

// The largest file that a repair file of the form can make.
std::uint64_t MaxDataSize(bool wide);

// E, where the last record's data ends in the repair file.
std::uint64_t DataEnd(std::uint32_t last, std::uint32_t last_length);

// What the repair file's length says: it ends at E (no self-CRC, as the
// older forms), at E + 4 (a self-CRC follows), or neither (damaged).
enum class Seal { None, SelfCrc, Broken };
Seal SealOf(std::uint64_t length, std::uint64_t data_end);

// Checks the records against the layout that step 2 writes, and gives the
// size the damaged file will have once they are written: at least S, more
// when the good file was longer. Nothing when a record breaks the layout:
//  - a length of 1 to 65536, and 65536 for all but the last record (only
//    the good file's last block can be shorter);
//  - offsets on block boundaries, strictly increasing, and the data inside
//    the largest file the form describes (MaxDataSize);
//  - blocks that start before S may be any of those blocks; blocks that
//    start at or after S hold no recorded data, so step 2 writes them all,
//    consecutively from the first such block.
// Every record then lies inside the repair file: all but the last fill
// their 65536-byte slot, and the last one ends at E.
std::optional<std::uint64_t> PatchedSize(std::span<const RecordHead> heads, std::uint64_t size,
                                         bool wide);

// Whether a damaged file of `current` bytes can take the repair: its size
// is S, or, when the records grow the file to `grown`, a size between S
// and `grown`, which a run killed or stopped while writing beyond S leaves
// behind. The writes are absolute, so running them again finishes the job.
bool SizeFits(std::uint64_t current, std::uint64_t size, std::uint64_t grown);

}  // namespace zk::repair
