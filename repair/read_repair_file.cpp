/*
 * Decodes the head and record heads of a repair file from bytes in memory, then judges whether its
 * length and its records hold together. Nothing is kept between calls: the `wide` and `last` that
 * DecodeRepairHead finds are what the later functions take as arguments. DataEnd gives the E that
 * SealOf compares with the file's length, and PatchedSize gives the `grown` that SizeFits takes.
 */
#include "repair/read_repair_file.h"

#include <algorithm>

#include "repair/formats.h"
#include "repair/le_fields.h"

namespace zk::repair {

using namespace zk::format;

std::optional<RepairHead> DecodeRepairHead(std::span<const std::uint8_t> bytes) {
  RepairHead head;
  // The field is cut at its first zero byte, so the shorter "ZKR2" compares equal without its
  // padding. A file too short for the field raises here rather than giving nothing.
  const std::string magic = UpToZero(BytesAt(bytes, kMagicOffset, kMagicSize));
  if (magic == kZkr32Magic) {
    head.crc32 = true;
  } else if (magic == kZkr64Magic) {
    head.crc32 = true;
    head.wide = true;
  } else if (magic == kZkr2Magic) {
    head.crc32 = false;
  } else {
    return std::nullopt;
  }
  head.size = GetU32(BytesAt(bytes, kSizeOffset, 4).data());
  if (head.wide)
    head.size |= std::uint64_t{GetU32(BytesAt(bytes, kSizeHighOffset, 4).data())} << 32;
  const std::uint8_t name_length = BytesAt(bytes, kNameLengthOffset, 1)[0];
  head.last = GetU16(BytesAt(bytes, kLastRecordOffset, 2).data());
  if (head.wide)
    head.last |= std::uint32_t{GetU16(BytesAt(bytes, kLastRecordHighOffset, 2).data())} << 16;
  head.whole_crc = head.crc32 ? GetU32(BytesAt(bytes, kWholeCrcOffset, 4).data())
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

std::uint64_t MaxDataSize(bool wide) { return wide ? kMaxData64 : kMaxData32; }

std::uint64_t DataEnd(std::uint32_t last, std::uint32_t last_length) {
  return RecordPosition(last) + kRecordDataOffset + last_length;
}

Seal SealOf(std::uint64_t length, std::uint64_t data_end) {
  if (length == data_end) return Seal::None;
  if (length == data_end + kSelfCrcSize) return Seal::SelfCrc;
  return Seal::Broken;
}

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
    if (r > 0 && head.offset <= heads[r - 1].offset) return std::nullopt;
    const std::uint64_t block = head.offset / kBlockSize;
    if (block >= first_beyond) {
      const std::uint64_t previous = r > 0 ? heads[r - 1].offset / kBlockSize : 0;
      // `previous` is 0 both for a first record and for a record after block 0, so r > 0 tells
      // them apart. With first_beyond 0, a first record must be block 0, not block 1.
      const std::uint64_t expected =
          r > 0 && previous >= first_beyond ? previous + 1 : first_beyond;
      if (block != expected) return std::nullopt;
    }
    const std::uint64_t end = head.offset + head.length;
    if (end > MaxDataSize(wide)) return std::nullopt;
    // For S = 100000, a last record at 65536 of 50000 bytes ends at 115536, which becomes the
    // size. A record ending before S leaves S standing.
    patched = std::max(patched, end);
  }
  return patched;
}

bool SizeFits(std::uint64_t current, std::uint64_t size, std::uint64_t grown) {
  return current == size || (current > size && current <= grown);
}

}  // namespace zk::repair
