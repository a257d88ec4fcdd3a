#pragma once

// The reading pipeline on the calling thread alone: a stream's bytes read
// front to back in batches and summed in the order read, as one core, a
// disk that seeks, a digest that does not combine, or a stream that cannot
// be read at offsets (a file being written) needs them.

#include <cstdint>
#include <memory>
#include <span>

#include "checksum/crc_width.h"
#include "checksum/digest.h"
#include "core/services.h"
#include "system/file.h"

namespace zk {

// The value of `digest` over the next `count` bytes of `stream`, taken in
// 64 KiB chunks. Contract, for a call that is not aborted, with r = count
// mod 65536:
//  1. the result is the value of exactly those bytes;
//  2. the stream stands `count` bytes further on;
//  3. the progress position grew by 655 per full chunk + r div 100;
//  4. the stop token was looked at (Services::GoOn) once per full chunk,
//     after it;
// when it is set, the when set, the
// remaining full chunks are skipped but the final r bytes are still read
// and folded in. A range running past the end of the file raises
// "ファイルの末尾以降を読み込みました" rather than folding in stale bytes.
// Each call reads its own range only, into a buffer of its own: nothing is
// read ahead of it or kept for the next call, so the stream may be read,
// sought or written freely between calls, and calls on different streams
// may run on different threads at once.
DigestValue StreamSum(Services& ui, File& stream, std::int64_t count, const DigestKind& digest);
// The same for the program's CRCs; the CRC-16 in the low bits.
std::uint32_t StreamCrc(Services& ui, File& stream, std::int64_t count, CrcWidth width);
std::uint16_t StreamCrc16(Services& ui, File& stream, std::int64_t count);  // CRC-16/MCRF4XX
std::uint32_t StreamCrc32(Services& ui, File& stream, std::int64_t count);  // CRC-32/ISO-HDLC

// The same contract over bytes already in memory, shown as if they were
// read from a stream.
DigestValue BytesSum(Services& ui, std::span<const std::uint8_t> bytes, const DigestKind& digest);

// A file summed front to back in many consecutive calls, block by block.
// Reading one 64 KiB block per call would cost one read() per 64 KiB, more
// than the checksum itself on a cached file; the reader reads a batch at a
// time instead and serves the following calls from what is left over. It
// owns the file, so nothing else can read or seek it behind the bytes it
// holds, and the buffer those bytes wait in. Sum keeps the contract of
// StreamSum above (result, progress, look at the stop token, the
// end-of-file error), with Position() in place of the stream's position. Nothing may
// write to the file while the reader holds it.
class ChecksumReader {
 public:
  explicit ChecksumReader(File file);
  ~ChecksumReader();  // closes the file without raising, unless released
  ChecksumReader(const ChecksumReader&) = delete;
  ChecksumReader& operator=(const ChecksumReader&) = delete;

  DigestValue Sum(Services& ui, std::int64_t count, const DigestKind& digest);

  // One block of at most 64 KiB, for callers that go through a file block
  // by block and need each block's bytes as well: its value, with the
  // progress and end-of-file error of Sum (the look at the stop token is
  // the caller's, after the block), and its bytes, handed out from the
  // read-ahead and valid until the next call.
  struct Block {
    DigestValue value;
    std::span<const std::uint8_t> bytes;
  };
  Block NextBlock(Services& ui, std::size_t count, const DigestKind& digest);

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
  // A digest of `kind` over no bytes.
  Digest& DigestOf(const DigestKind& kind);

  File file_;
  std::unique_ptr<Batch> batch_;
  const DigestKind* kind_ = nullptr;
  std::unique_ptr<Digest> digest_;
};

}  // namespace zk
