#pragma once

#include <cstddef>
#include <cstdint>

namespace zk {

// The chunk size of every checksum pass. It equals the block size of the
// repair scheme, so a checksum over one block reads all its bytes at once.
inline constexpr std::size_t kChunkSize = 65536;

// Table of CRC-32/ISO-HDLC (reflected polynomial 0xEDB88320), constant data.
extern const std::uint32_t Crc32Table[256];
// Table of CRC-16/MCRF4XX (reflected polynomial 0x8408), zero until
// FillCrc16Table runs at start-up.
extern std::uint16_t Crc16Table[256];
void FillCrc16Table();

// The one chunk buffer of the program. After a checksum over 1 to 65536
// bytes its first bytes are the bytes just read; the repair file is written
// straight from here so that the good file is read only once.
extern std::uint8_t ChunkBuffer[kChunkSize];

}  // namespace zk
