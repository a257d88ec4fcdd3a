#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "checksum/crc_width.h"
#include "core/services.h"
#include "system/file.h"

namespace zk {

// CRC over the next `count` bytes of `stream`, taken in 64 KiB chunks.
// Contract, for a call that is not aborted, with r = count mod 65536:
//  1. the result is the CRC of exactly those bytes;
//  2. the stream stands `count` bytes further on;
//  3. the progress position grew by 655 per full chunk + r div 100;
//  4. ProcessMessages ran once per full chunk, before it.
// The abort flag is tested after every full chunk only; when set, the
// remaining full chunks are skipped but the final r bytes are still read
// and folded in. A range running past the end of the file raises
// "ファイルの末尾以降を読み込みました" rather than folding in stale bytes.
// Each call reads its own range only, into a buffer of its own: nothing is
// read ahead of it or kept for the next call, so the stream may be read,
// sought or written freely between calls, and calls on different streams
// may run on different threads at once.
std::uint16_t StreamCrc16(Services& ui, File& stream, std::int64_t count);  // CRC-16/MCRF4XX
std::uint32_t StreamCrc32(Services& ui, File& stream, std::int64_t count);  // CRC-32/ISO-HDLC
// Either, by width; the CRC-16 in the low bits.
std::uint32_t StreamCrc(Services& ui, File& stream, std::int64_t count, CrcWidth width);

// A file checksummed front to back in many consecutive calls, block by
// block. Reading one 64 KiB block per call would cost one read() per 64 KiB,
// more than the checksum itself on a cached file; the reader reads 512 KiB
// at a time instead and serves the following calls from what is left over.
// It owns the file, so nothing else can read or seek it behind the bytes
// it holds, and the buffer those bytes wait in. Crc16 and Crc32 keep the
// contract of StreamCrc16 and StreamCrc32 above (result, progress, pump,
// abort test, the end-of-file error), with Position() in place of the
// stream's position. Nothing may write to the file while the reader holds
// it.
class ChecksumReader {
 public:
  explicit ChecksumReader(File file);
  ~ChecksumReader();  // closes the file without raising, unless released
  ChecksumReader(const ChecksumReader&) = delete;
  ChecksumReader& operator=(const ChecksumReader&) = delete;

  std::uint16_t Crc16(Services& ui, std::int64_t count);  // CRC-16/MCRF4XX
  std::uint32_t Crc32(Services& ui, std::int64_t count);  // CRC-32/ISO-HDLC

  // One block of at most 64 KiB, for callers that go through a file block
  // by block and need each block's bytes as well: its CRC, with the pump,
  // progress and end-of-file error of Crc16/Crc32 (the abort test is the
  // caller's, after the block), and its bytes, handed out from the read-ahead
  // and valid until the next call.
  struct Block {
    std::uint32_t crc;  // the CRC-16 in the low bits for Block16
    std::span<const std::uint8_t> bytes;
  };
  Block Block16(Services& ui, std::size_t count);
  Block Block32(Services& ui, std::size_t count);
  Block NextBlock(Services& ui, std::size_t count, CrcWidth width) {
    return width == CrcWidth::Crc32 ? Block32(ui, count) : Block16(ui, count);
  }

  // Where the next call starts: the file itself stands further on by the
  // bytes read ahead.
  std::int64_t Position() const;
  std::int64_t Size() const;

  // Hands the file back standing at Position(), for a caller that goes on
  // with it otherwise. The reader holds no file afterwards: reading through
  // it raises.
  File Release();
  // Closes the file, raising when the close reports an error. The reader
  // holds no file afterwards.
  void Close();

 private:
  struct Batch;

  File file_;
  std::unique_ptr<Batch> batch_;
};

}  // namespace zk
