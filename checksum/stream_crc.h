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

// For a caller that checksums one stream in many consecutive calls, block by
// block. While a StreamReadAhead lives, StreamCrc16 and StreamCrc32 on its
// stream read ahead in batches of 512 KiB and serve the following calls from
// there, so that a call per 64 KiB no longer costs one read() per 64 KiB.
// Results, progress, pump, abort test and ChunkBuffer stay exactly as
// without it; only the stream's own position runs ahead of the calls until
// the StreamReadAhead ends, which puts it back where the calls left it.
// While it lives, the stream must be used by these calls only (no other
// read, no seek) and nothing may write to the file; closing the stream is
// fine. One at a time: a second one while the first lives does nothing.
class StreamReadAhead {
 public:
  explicit StreamReadAhead(File& stream);
  ~StreamReadAhead();
  StreamReadAhead(const StreamReadAhead&) = delete;
  StreamReadAhead& operator=(const StreamReadAhead&) = delete;

 private:
  File* stream_ = nullptr;  // null when another one was already active
};

}  // namespace zk
