#pragma once

#include <cstddef>
#include <cstdint>

// Byte layouts of the info file (.zkc) and the repair file (.zkr). Both are
// read by the original Windows program, so every offset here is fixed.
// Numbers are unsigned little-endian; every gap is zero bytes.
namespace zk::format {

inline constexpr std::uint32_t kBlockSize = 65536;
// S and every offset are 32-bit: the largest file the scheme can describe.
inline constexpr std::uint64_t kMaxDataSize = 0xFFFFFFFFu;
// A file larger than kMaxDataSize cannot be described; it is refused
// before anything is written.
inline constexpr char kTooLargeText[] = "4GB以上のファイルには対応していません";
// The self-CRC that ends "zkc32" and "zkr32": CRC-32 of all bytes before it.
inline constexpr std::size_t kSelfCrcSize = 4;

// --- info file, form "zkc32" (written), "zkc32" without self-CRC and "ZKC"
// with 16-bit entries (read only) ---
inline constexpr char kZkc32Magic[] = "zkc32";  // 5 bytes, no terminator
inline constexpr char kZkcMagic[] = "ZKC";      // then a zero byte
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kMagicSize = 5;
inline constexpr std::size_t kSizeOffset = 10;        // S, 4 bytes
inline constexpr std::size_t kNameLengthOffset = 15;  // L, 1 byte
inline constexpr std::size_t kInfoNameOffset = 16;    // 256 bytes
inline constexpr std::size_t kNameFieldSize = 256;
inline constexpr std::size_t kMaxNameLength = 255;
inline constexpr std::size_t kInfoEntriesOffset = 272;
inline constexpr std::size_t kInfoHeaderSize = kInfoEntriesOffset;

// N = S div 65536 + 1 entries in "zkc32".
inline constexpr std::uint64_t Zkc32EntryCount(std::uint32_t s) { return s / kBlockSize + 1; }
// ceil(S / 65536): the blocks that hold data, the last one maybe partial.
inline constexpr std::uint64_t DataBlockCount(std::uint64_t s) {
  return (s + kBlockSize - 1) / kBlockSize;
}
// M = ceil(S / 65536) entries in "ZKC".
inline constexpr std::uint64_t ZkcEntryCount(std::uint32_t s) { return DataBlockCount(s); }
// Lengths of the three info file forms for a recorded size S.
inline constexpr std::uint64_t Zkc32LengthWithoutSelfCrc(std::uint32_t s) {
  return kInfoEntriesOffset + 4 * Zkc32EntryCount(s);
}
inline constexpr std::uint64_t Zkc32Length(std::uint32_t s) {
  return Zkc32LengthWithoutSelfCrc(s) + kSelfCrcSize;
}
inline constexpr std::uint64_t ZkcLength(std::uint32_t s) {
  return kInfoEntriesOffset + 2 * ZkcEntryCount(s);
}
// The longest info file of any form: "zkc32" with its self-CRC for the
// largest S. A longer file is incomplete whatever its head says, so no more
// than this is ever read into memory.
inline constexpr std::uint64_t kMaxInfoLength = Zkc32Length(0xFFFFFFFFu);
static_assert(kMaxInfoLength == 262420);

// --- repair file, forms "zkr32" (CRC-32, self-CRC) and "ZKR2" (CRC-16) ---
inline constexpr char kZkr32Magic[] = "zkr32";        // 5 bytes
inline constexpr char kZkr2Magic[] = "ZKR2";          // 4 bytes, byte 4 zero
inline constexpr std::size_t kLastRecordOffset = 16;  // R - 1, 2 bytes
inline constexpr std::size_t kWholeCrcOffset = 18;    // 4 or 2 bytes
inline constexpr std::size_t kRepairNameOffset = 32;  // 256 bytes
inline constexpr std::size_t kRecordsOffset = 288;
inline constexpr std::size_t kRepairHeaderSize = kRecordsOffset;
// Records start 65552 bytes apart: a 16-byte head and room for a block.
inline constexpr std::size_t kRecordStride = 65552;
inline constexpr std::size_t kRecordBlockOffset = 0;   // 4 bytes
inline constexpr std::size_t kRecordLengthOffset = 6;  // 4 bytes
inline constexpr std::size_t kRecordDataOffset = 16;
inline constexpr std::size_t kRecordHeadSize = kRecordDataOffset;
// A record holds one block, never more.
inline constexpr std::uint32_t kMaxRecordLength = kBlockSize;

inline constexpr std::uint64_t RecordPosition(std::uint64_t r) {
  return kRecordsOffset + kRecordStride * r;
}

}  // namespace zk::format
