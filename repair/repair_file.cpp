/*
 * Writes a repair file record by record, and reads one back part by part with checks on its
 * layout. The writer goes from the constructor through pairs of WriteRecordHead and
 * WriteRecordData to Finish, gathering the CRC of the records on the way so that the self-CRC
 * needs no second pass. The reader starts with ReadHead, whose result in head_ steers the later
 * reads. The free functions between them hold the decoding and the layout rules, and touch no
 * file.
 */
#include "repair/repair_file.h"

#include <algorithm>
#include <cstring>

#include "checksum/crc_combine.h"
#include "checksum/crc_digest.h"
#include "checksum/file_pass.h"
#include "repair/formats.h"
#include "repair/le_fields.h"

namespace zk::repair {

using namespace zk::format;

// --- writer ---

namespace {

// The CRC-32 of bytes in memory.
std::uint32_t Crc32Of(const void* bytes, std::size_t n) {
  return CrcOf(CrcDigest(CrcWidth::Crc32).Of({static_cast<const std::uint8_t*>(bytes), n}));
}

}  // namespace

RepairFileWriter::RepairFileWriter(File& out, CrcWidth width, bool wide, std::uint64_t size,
                                   const std::string& recorded)
    : out_(out), width_(width), wide_(wide), size_(size), recorded_(recorded) {
  // The head is written last, when its fields are known; its room comes
  // first.
  const std::uint8_t blank[kRepairHeaderSize] = {};
  out_.Write(blank, sizeof blank);
}

// The slot comes from records_, which only WriteRecordData advances, so the two must alternate: a
// second head without data would overwrite the first. It also leaves the file standing where the
// data goes and head_crc_ ready for that call.
void RepairFileWriter::WriteRecordHead(std::uint64_t offset, std::uint32_t length) {
  std::uint8_t head[kRecordHeadSize] = {};
  // Only the low 32 bits go here; the wide form adds bits 32 to 47 below. Offset 0x100020000 is
  // stored as 0x00020000 and 1.
  PutU32(head + kRecordBlockOffset, static_cast<std::uint32_t>(offset));
  if (wide_) PutU16(head + kRecordBlockHighOffset, static_cast<std::uint16_t>(offset >> 32));
  PutU32(head + kRecordLengthOffset, length);
  out_.Seek(static_cast<std::int64_t>(RecordPosition(records_)));
  out_.Write(head, sizeof head);
  head_crc_ = Crc32Of(head, sizeof head);
}

void RepairFileWriter::WriteRecordData(std::span<const std::uint8_t> data, std::uint32_t crc) {
  out_.Write(data.data(), data.size());
  // Joins the CRCs of head and data into one for the record, then appends that to the running CRC,
  // so the data is not summed again. The lengths passed must be those of the second part, or the
  // result would not match the bytes on disk. The CRC-16 form has no self-CRC and skips this.
  if (width_ == CrcWidth::Crc32) {
    const std::uint32_t record_crc = Crc32Combine(head_crc_, crc, data.size());
    records_crc_ = Crc32Combine(records_crc_, record_crc, kRecordHeadSize + data.size());
  }
  records_length_ += kRecordHeadSize + data.size();
  ++records_;
}

void RepairFileWriter::Finish(std::uint32_t whole_crc) {
  // Magic, S, L, R - 1, the whole-file CRC and the recorded name; every gap
  // zero.
  const std::uint64_t last = records_ - 1;
  std::uint8_t h[kRepairHeaderSize] = {};
  if (width_ == CrcWidth::Crc16)
    std::memcpy(h + kMagicOffset, kZkr2Magic, sizeof kZkr2Magic - 1);
  else
    std::memcpy(h + kMagicOffset, wide_ ? kZkr64Magic : kZkr32Magic, sizeof kZkr32Magic - 1);
  PutU32(h + kSizeOffset, static_cast<std::uint32_t>(size_));
  h[kNameLengthOffset] = static_cast<std::uint8_t>(recorded_.size());
  // R - 1 is split as S is: 70000 gives 4464 here and 1 in the high field of the wide form.
  PutU16(h + kLastRecordOffset, static_cast<std::uint16_t>(last));
  if (width_ == CrcWidth::Crc32)
    PutU32(h + kWholeCrcOffset, whole_crc);
  else
    PutU16(h + kWholeCrcOffset, static_cast<std::uint16_t>(whole_crc));
  if (wide_) {
    PutU32(h + kSizeHighOffset, static_cast<std::uint32_t>(size_ >> 32));
    PutU16(h + kLastRecordHighOffset, static_cast<std::uint16_t>(last >> 16));
  }
  // Relies on the name length limit the constructor asks for: L is a single byte, and a longer
  // name would run past h.
  std::memcpy(h + kRepairNameOffset, recorded_.data(), recorded_.size());
  // The blank head is replaced only now, and the self-CRC below takes its first part from this
  // final head. That is why records_crc_ covers the records alone.
  out_.Seek(0);
  out_.Write(h, sizeof h);
  // The repair file's own CRC ("zkr32" / "zkr64"): the head's CRC followed
  // by the records'. Records are packed (only the last can be short), so
  // the file ends right after the last record's data.
  if (width_ == CrcWidth::Crc32)
    WriteU32At(out_, static_cast<std::int64_t>(kRepairHeaderSize + records_length_),
               Crc32Combine(Crc32Of(h, sizeof h), records_crc_, records_length_));
}

// --- reader ---

std::optional<RepairHead> DecodeRepairHead(std::span<const std::uint8_t> bytes) {
  RepairHead head;
  const std::string magic = UpToZero(BytesAt(bytes, kMagicOffset, kMagicSize));
  if (magic == kZkr32Magic) {
    head.width = CrcWidth::Crc32;
  } else if (magic == kZkr64Magic) {
    head.width = CrcWidth::Crc32;
    head.wide = true;
  } else if (magic == kZkr2Magic) {
    head.width = CrcWidth::Crc16;
  } else {
    return std::nullopt;
  }
  head.size = GetU32(BytesAt(bytes, kSizeOffset, 4).data());
  if (head.wide)
    head.size |= std::uint64_t{GetU32(BytesAt(bytes, kSizeHighOffset, 4).data())} << 32;
  // L comes from the file, so the name read below raises when the file ends before L bytes of it.
  const std::uint8_t name_length = BytesAt(bytes, kNameLengthOffset, 1)[0];
  head.last = GetU16(BytesAt(bytes, kLastRecordOffset, 2).data());
  if (head.wide)
    head.last |= std::uint32_t{GetU16(BytesAt(bytes, kLastRecordHighOffset, 2).data())} << 16;
  head.whole_crc = head.width == CrcWidth::Crc32
                       ? GetU32(BytesAt(bytes, kWholeCrcOffset, 4).data())
                       : GetU16(BytesAt(bytes, kWholeCrcOffset, 2).data());
  head.recorded = UpToZero(BytesAt(bytes, kRepairNameOffset, name_length));
  return head;
}

RecordHead DecodeRecordHead(std::span<const std::uint8_t> bytes, bool wide) {
  RecordHead head{GetU32(BytesAt(bytes, kRecordBlockOffset, 4).data()),
                  GetU32(BytesAt(bytes, kRecordLengthOffset, 4).data())};
  if (wide)
    head.offset |= std::uint64_t{GetU16(BytesAt(bytes, kRecordBlockHighOffset, 2).data())} << 32;
  return head;
}

std::uint64_t RecordDataPosition(std::uint64_t r) { return RecordPosition(r) + kRecordDataOffset; }

std::uint64_t MaxDataSize(bool wide) { return wide ? kMaxData64 : kMaxData32; }

std::uint64_t DataEnd(std::uint32_t last, std::uint32_t last_length) {
  return RecordDataPosition(last) + last_length;
}

// The match is exact: with E = 1000, a length of 1000 is None, 1004 is SelfCrc, and 1002 or 1010
// is Broken.
Seal SealOf(std::uint64_t length, std::uint64_t data_end) {
  if (length == data_end) return Seal::None;
  if (length == data_end + kSelfCrcSize) return Seal::SelfCrc;
  return Seal::Broken;
}

// Walks the records once, comparing each with the one before. No records at all gives S back
// unchanged.
std::optional<std::uint64_t> PatchedSize(std::span<const RecordHead> heads, std::uint64_t size,
                                         bool wide) {
  if (size > MaxDataSize(wide)) return std::nullopt;
  const std::uint64_t first_beyond = DataBlockCount(size);
  std::uint64_t patched = size;
  for (std::size_t r = 0; r < heads.size(); ++r) {
    const RecordHead& head = heads[r];
    const bool last = r + 1 == heads.size();
    if (head.length == 0 || head.length > kMaxRecordLength) return std::nullopt;
    if (!last && head.length != kBlockSize) return std::nullopt;
    if (head.offset % kBlockSize != 0) return std::nullopt;
    // Refuses a repeated block as well as one out of order; the check on blocks beyond S below
    // also counts on the rising order.
    if (r > 0 && head.offset <= heads[r - 1].offset) return std::nullopt;
    const std::uint64_t block = head.offset / kBlockSize;
    // For S = 100000, blocks 0 and 1 start before S and first_beyond is 2. Records for blocks 0,
    // 2, 3 pass, while 0, 3 fails because block 2 would be left unwritten.
    if (block >= first_beyond) {
      const std::uint64_t previous = r > 0 ? heads[r - 1].offset / kBlockSize : 0;
      const std::uint64_t expected =
          r > 0 && previous >= first_beyond ? previous + 1 : first_beyond;
      if (block != expected) return std::nullopt;
    }
    const std::uint64_t end = head.offset + head.length;
    if (end > MaxDataSize(wide)) return std::nullopt;
    patched = std::max(patched, end);
  }
  return patched;
}

// With S = 100000 and grown = 115536, a file of 110000 bytes fits and one of 99999 does not. When
// the records add nothing, only S itself fits.
bool SizeFits(std::uint64_t current, std::uint64_t size, std::uint64_t grown) {
  return current == size || (current > size && current <= grown);
}

RepairFileReader::RepairFileReader(File& file)
    : file_(file), length_(static_cast<std::uint64_t>(file.Size())) {}

// A file shorter than the head is read as far as it goes, and DecodeRepairHead raises on the field
// that is cut off. head_ changes only when the magic is known.
std::optional<RepairHead> RepairFileReader::ReadHead() {
  std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(length_, kRepairHeaderSize));
  file_.Seek(0);
  file_.Read(bytes.data(), bytes.size());
  std::optional<RepairHead> head = DecodeRepairHead(bytes);
  if (head) head_ = *head;
  return head;
}

// head_.last is whatever the file claims, so this must hold before LastRecordHead, ReadSeal or
// ReadRecordHeads.
bool RepairFileReader::HoldsLastRecordHead() const {
  return RecordPosition(head_.last) + kRecordHeadSize <= length_;
}

// Kept after the first read, since ReadSeal, ReadSelfCrc and ReadRecordHeads all come back to it.
const RecordHead& RepairFileReader::LastRecordHead() {
  if (!last_) last_ = ReadRecordHead(head_.last);
  return *last_;
}

Seal RepairFileReader::ReadSeal() {
  return SealOf(length_, DataEnd(head_.last, LastRecordHead().length));
}

std::uint32_t RepairFileReader::ReadSelfCrc() {
  return ReadU32At(file_, static_cast<std::int64_t>(DataEnd(head_.last, LastRecordHead().length)));
}

// Equals E only under Seal::SelfCrc; on a file shorter than the self-CRC the subtraction would
// wrap.
std::uint64_t RepairFileReader::SealedLength() const { return length_ - kSelfCrcSize; }

std::uint32_t RepairFileReader::SumSealed(Services& ui, const Reading& reading) {
  // Earlier reads leave the file standing elsewhere, and the sum has to cover it from the first
  // byte.
  file_.Seek(0);
  return CrcOf(FileSum(ui, file_, static_cast<std::int64_t>(SealedLength()),
                       CrcDigest(CrcWidth::Crc32), reading));
}

std::vector<RecordHead> RepairFileReader::ReadRecordHeads() {
  std::vector<RecordHead> heads;
  // The index is widened before the 1 is added, so the largest 32-bit index does not wrap to 0
  // where size_t has 64 bits. Checking HoldsLastRecordHead first ties this allocation to the
  // file's real length.
  heads.reserve(std::size_t{head_.last} + 1);
  for (std::uint64_t r = 0; r < head_.last; ++r) heads.push_back(ReadRecordHead(r));
  heads.push_back(LastRecordHead());
  return heads;
}

RecordHead RepairFileReader::ReadRecordHead(std::uint64_t r) {
  std::uint8_t bytes[kRecordHeadSize];
  file_.Seek(static_cast<std::int64_t>(RecordPosition(r)));
  file_.Read(bytes, sizeof bytes);
  return DecodeRecordHead(bytes, head_.wide);
}

}  // namespace zk::repair
