#pragma once

// The repair file (.zkr): its writer, as step 2 makes it, and its reader,
// as step 3 takes it from the other party, over the layout of formats.h.
// The reader's decoding works on bytes in memory, so that it can be tried
// on any bytes at memory speed; RepairFileReader fetches those bytes from
// the disk, each part once.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checksum/crc_width.h"
#include "core/reading.h"
#include "core/services.h"
#include "system/file.h"

namespace zk::repair {

// --- writer ---

// Writes a repair file into `out`, an empty file: room for the head first,
// then the records one after another, each at its fixed stride, then the
// head and, in the CRC-32 forms, the self-CRC, which is put together from
// the CRCs of what was written rather than read back. The form follows
// from `width` and `wide`: "ZKR2" for CRC-16 (never wide), "zkr32", or
// "zkr64" with S, R - 1 and the record offsets split as "zkc64" splits S.
class RepairFileWriter {
 public:
  // S and the recorded name (at most kMaxNameLength bytes) are the info
  // file's.
  RepairFileWriter(File& out, CrcWidth width, bool wide, std::uint64_t size,
                   const std::string& recorded);

  // A record in two parts, its head and then its data: the record of the
  // block at `offset` of `length` bytes (at most a block, and a full one
  // for all but the last record).
  void WriteRecordHead(std::uint64_t offset, std::uint32_t length);
  // The block's `length` bytes, whose CRC (of the form's width) is `crc`.
  void WriteRecordData(std::span<const std::uint8_t> data, std::uint32_t crc);

  std::uint64_t Records() const { return records_; }

  // The head, with R - 1 and the good file's CRC `whole_crc`, and the
  // self-CRC. At least one record must have been written.
  void Finish(std::uint32_t whole_crc);

 private:
  File& out_;
  CrcWidth width_;
  bool wide_;
  std::uint64_t size_;
  std::string recorded_;
  std::uint64_t records_ = 0;
  // The CRC-32 of the records as written, and their length: with the final
  // head they give the repair file's own CRC.
  std::uint32_t records_crc_ = 0;
  std::uint64_t records_length_ = 0;
  std::uint32_t head_crc_ = 0;  // of the head of the record being written
};

// --- reader ---

// What the head of a repair file says.
struct RepairHead {
  CrcWidth width = CrcWidth::Crc32;  // "zkr32" / "zkr64"; Crc16 for the older "ZKR2"
  bool wide = false;                 // "zkr64": S, R - 1 and record offsets in more bits
  std::uint64_t size = 0;            // S, the damaged file's recorded size
  std::string recorded;              // the recorded name, up to its first zero byte
  std::uint32_t last = 0;            // the last record index, R - 1
  std::uint32_t whole_crc = 0;       // the good file's CRC (16 bits in "ZKR2")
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

// Where record r's data starts in a repair file.
std::uint64_t RecordDataPosition(std::uint64_t r);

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

// A repair file on the disk, read part by part as step 3 needs the parts,
// each of them once: the head, the last record's head (for the size and
// length checks), the self-CRC, then every record head. Reads through
// `file`, which it leaves standing anywhere.
class RepairFileReader {
 public:
  explicit RepairFileReader(File& file);

  std::uint64_t Length() const { return length_; }

  // The head (DecodeRepairHead on the file's first bytes). Every call below
  // needs a head read.
  std::optional<RepairHead> ReadHead();

  // Whether the file is long enough to hold the last record's head.
  bool HoldsLastRecordHead() const;
  // The last record's head; the file must hold it.
  const RecordHead& LastRecordHead();
  // How the file ends, after the last record's data; the file must hold
  // the last record's head.
  Seal ReadSeal();
  // The self-CRC stored after the last record's data (Seal::SelfCrc), and
  // the CRC-32 of everything before it, summed from the disk in a
  // StreamCrc32 pass from the start (its progress and looks at the stop token; an
  // abort makes the result meaningless), with the threads `reading` allows.
  std::uint32_t ReadSelfCrc();
  std::uint64_t SealedLength() const;
  std::uint32_t SumSealed(Services& ui, const Reading& reading);
  // Every record head, in order; the file must hold the last one.
  std::vector<RecordHead> ReadRecordHeads();

 private:
  RecordHead ReadRecordHead(std::uint64_t r);

  File& file_;
  std::uint64_t length_;
  RepairHead head_;
  std::optional<RecordHead> last_;
};

}  // namespace zk::repair
