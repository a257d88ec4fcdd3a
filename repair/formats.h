#pragma once

#include <cstddef>
#include <cstdint>

#include "checksum/chunk.h"
#include "system/translate.h"

// Byte layouts of the info file (.zkc) and the repair file (.zkr). Both are
// read by the original Windows program, so every offset here is fixed.
// Numbers are unsigned little-endian; every gap is zero bytes.
namespace zk::format {

// A block is a chunk of the reading pipeline, so that the block table holds
// the chunks' own CRCs; the formats fix it at 64 KiB.
inline constexpr std::uint32_t kBlockSize = kChunkSize;
static_assert(kBlockSize == 64 * 1024, "the block size of both formats");
// The largest file the 32-bit forms describe ("zkc32", "zkr32", and the
// older "ZKC" / "ZKR2"). Every file up to it gets those forms, byte for
// byte, so that peers which know only them keep working.
inline constexpr std::uint64_t kMaxData32 = 0xFFFFFFFFu;
// The largest file the 64-bit forms ("zkc64", "zkr64") describe: record
// offsets hold 48 bits.
inline constexpr std::uint64_t kMaxData64 = (std::uint64_t{1} << 48) - 1;
// The older CRC-16 forms have no 64-bit variant: a good copy beyond
// kMaxData32 cannot be described in "ZKR2".
inline constexpr const char* kTooLargeText = TrLater("4GB以上のファイルには対応していません");
// A file beyond kMaxData64; refused before anything is written.
inline constexpr const char* kTooLarge64Text = TrLater("256TB以上のファイルには対応していません");
// The self-CRC that ends "zkc32" and "zkr32": CRC-32 of all bytes before it.
inline constexpr std::size_t kSelfCrcSize = 4;

// --- info file, form "zkc32" (written), "zkc32" without self-CRC and "ZKC"
// with 16-bit entries (read only) ---
inline constexpr char kZkc32Magic[] = "zkc32";  // 5 bytes, no terminator
inline constexpr char kZkc64Magic[] = "zkc64";  // 5 bytes, S in 64 bits
inline constexpr char kZkcMagic[] = "ZKC";      // then a zero byte
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kMagicSize = 5;
inline constexpr std::size_t kSizeOffset = 10;  // S, 4 bytes (its low half)
// "zkc64" and "zkr64" only: S's high 32 bits, in the gap after the magic
// (byte 9 stays zero).
inline constexpr std::size_t kSizeHighOffset = 5;
inline constexpr std::size_t kNameLengthOffset = 15;  // L, 1 byte
inline constexpr std::size_t kInfoNameOffset = 16;    // 256 bytes
inline constexpr std::size_t kNameFieldSize = 256;
inline constexpr std::size_t kMaxNameLength = 255;
inline constexpr std::size_t kInfoEntriesOffset = 272;
inline constexpr std::size_t kInfoHeaderSize = kInfoEntriesOffset;

// N = S div 65536 + 1 entries in "zkc32" and "zkc64".
inline constexpr std::uint64_t Zkc32EntryCount(std::uint64_t s) { return s / kBlockSize + 1; }
// ceil(S / 65536): the blocks that hold data, the last one maybe partial.
inline constexpr std::uint64_t DataBlockCount(std::uint64_t s) {
  return (s + kBlockSize - 1) / kBlockSize;
}
// M = ceil(S / 65536) entries in "ZKC".
inline constexpr std::uint64_t ZkcEntryCount(std::uint64_t s) { return DataBlockCount(s); }
// Lengths of the info file forms for a recorded size S ("zkc64" has the
// lengths of "zkc32").
inline constexpr std::uint64_t Zkc32LengthWithoutSelfCrc(std::uint64_t s) {
  return kInfoEntriesOffset + 4 * Zkc32EntryCount(s);
}
inline constexpr std::uint64_t Zkc32Length(std::uint64_t s) {
  return Zkc32LengthWithoutSelfCrc(s) + kSelfCrcSize;
}
inline constexpr std::uint64_t ZkcLength(std::uint64_t s) {
  return kInfoEntriesOffset + 2 * ZkcEntryCount(s);
}
static_assert(Zkc32Length(kMaxData32) == 262420);

// --- repair file, forms "zkr32" (CRC-32, self-CRC) and "ZKR2" (CRC-16) ---
inline constexpr char kZkr32Magic[] = "zkr32";        // 5 bytes
inline constexpr char kZkr64Magic[] = "zkr64";        // 5 bytes, 64-bit sizes
inline constexpr char kZkr2Magic[] = "ZKR2";          // 4 bytes, byte 4 zero
inline constexpr std::size_t kLastRecordOffset = 16;  // R - 1, 2 bytes (its low half)
inline constexpr std::size_t kWholeCrcOffset = 18;    // 4 or 2 bytes
// "zkr64" only: the high 16 bits of R - 1.
inline constexpr std::size_t kLastRecordHighOffset = 22;
inline constexpr std::size_t kRepairNameOffset = 32;  // 256 bytes
inline constexpr std::size_t kRecordsOffset = 288;
inline constexpr std::size_t kRepairHeaderSize = kRecordsOffset;
// Records start 65552 bytes apart: a 16-byte head and room for a block.
inline constexpr std::size_t kRecordStride = 65552;
inline constexpr std::size_t kRecordBlockOffset = 0;  // 4 bytes (the low half)
// "zkr64" only: the high 16 bits of the 48-bit block offset.
inline constexpr std::size_t kRecordBlockHighOffset = 4;
inline constexpr std::size_t kRecordLengthOffset = 6;  // 4 bytes
inline constexpr std::size_t kRecordDataOffset = 16;
inline constexpr std::size_t kRecordHeadSize = kRecordDataOffset;
// A record holds one block, never more.
inline constexpr std::uint32_t kMaxRecordLength = kBlockSize;

inline constexpr std::uint64_t RecordPosition(std::uint64_t r) {
  return kRecordsOffset + kRecordStride * r;
}

}  // namespace zk::format
