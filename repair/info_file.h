#pragma once

// The info file (.zkc): its writer, as step 1 makes it, and its reader, as
// step 2 takes it from the other party, over the layout of formats.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checksum/crc_width.h"
#include "core/services.h"
#include "system/file.h"

namespace zk::repair {

// --- writer ---

// Writes the info file of a file of `size` bytes, recorded as `recorded`
// (at most kMaxNameLength bytes), into `out`, an empty file: the head at
// once ("zkc32" up to kMaxData32, else "zkc64" with S's high half after
// the magic), then one entry per block, then the self-CRC.
class InfoFileWriter {
 public:
  InfoFileWriter(File& out, std::uint64_t size, const std::string& recorded);

  // The entry of the next block: its CRC-32. Entries go out 256 KiB at a
  // time: 4-byte writes, one per block, would cost a fifth of the whole
  // pass, and the entries of a very large file need not all be held at
  // once.
  void AddEntry(std::uint32_t crc);
  // Writes the entries still held.
  void FlushEntries();
  // The self-CRC: the CRC-32 of everything written before it, read back in
  // a StreamCrc32 pass from the start (with its progress and looks at the
  // stop token), then written at the end. The entries must all be out. False,
  // with nothing written, when the pass was aborted.
  bool Seal(Services& ui);

 private:
  File& out_;
  std::uint64_t size_;
  std::vector<std::uint8_t> entries_;
};

// --- reader ---

// An accepted info file.
struct InfoFile {
  CrcWidth width = CrcWidth::Crc32;  // "zkc32" / "zkc64"; Crc16 for the older "ZKC"
  bool wide = false;                 // "zkc64": S in 64 bits, answered by "zkr64"
  std::uint64_t size = 0;            // S
  std::string recorded;              // the L name bytes, copied into the repair file
  // The block entries, one per entry of the file (the CRC-16 of "ZKC" in
  // the low bits): a file of 6 GiB has 98,305 of them.
  std::vector<std::uint32_t> block_crcs;
};

// The bytes of an info file that the reader needs, with the file's length:
// all of them when the length is one that the head's form and S allow,
// else just the head (such a file is refused before its entries matter).
// An info file grows with the file it describes, so nothing larger than
// its head says is ever read into memory.
struct InfoFileBytes {
  std::vector<std::uint8_t> bytes;
  std::uint64_t length = 0;
};
InfoFileBytes ReadInfoFileBytes(File& file);

// How many of the first bytes of an info file of `length` bytes the reader
// needs, from its first min(length, kInfoHeaderSize) bytes `head` (what
// ReadInfoFileBytes reads).
std::size_t InfoBytesNeeded(std::span<const std::uint8_t> head, std::uint64_t length);

// What ReadInfoFile gives: the accepted file, or else the outcome of its
// refusal or abort, already logged.
struct InfoFileRead {
  std::optional<InfoFile> info;
  Outcome outcome = Outcome::Done;  // Refused or Aborted when `info` is empty
};

// Checks an info file of `length` bytes whose first InfoBytesNeeded(length)
// bytes are `bytes`, in the order the other party's program checks it:
// the magic, the head, the length against S and the form, the self-CRC (a
// pass with progress and looks at the stop token like StreamCrc32). Bytes in
// memory, so that it can be tried on any bytes at memory speed. A head
// field beyond the bytes raises "ファイルの末尾以降を読み込みました", as
// reading it from the file would.
InfoFileRead ReadInfoFile(Services& ui, std::span<const std::uint8_t> bytes, std::uint64_t length);

}  // namespace zk::repair
