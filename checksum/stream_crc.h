#pragma once

#include <cstdint>

#include "core/file.h"
#include "core/services.h"

namespace zk {

// CRC over the next `count` bytes of `stream`, read in 64 KiB chunks into
// ChunkBuffer. Contract, for a call that is not aborted:
//  1. the result is the CRC of exactly those bytes;
//  2. the stream stands `count` bytes further on;
//  3. with r = count mod 65536: if r > 0 the first r bytes of ChunkBuffer
//     are the last r bytes of the range and the rest keeps what the last
//     full chunk left; if r = 0 and count >= 65536 the buffer holds the last
//     65536 bytes of the range; count 0 leaves it unchanged;
//  4. the progress position grew by 655 per full chunk + r div 100;
//  5. ProcessMessages ran once per full chunk, before it.
// The abort flag is tested after every full chunk only; when set, the
// remaining full chunks are skipped but the final r bytes are still read
// and folded in. A range running past the end of the file raises
// "ファイルの末尾以降を読み込みました" rather than folding in stale bytes.
std::uint16_t StreamCrc16(Services& ui, File& stream, std::int64_t count);  // CRC-16/MCRF4XX
std::uint32_t StreamCrc32(Services& ui, File& stream, std::int64_t count);  // CRC-32/ISO-HDLC

}  // namespace zk
