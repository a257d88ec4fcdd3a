// Arbitrary bytes as an info file (.zkc) received from the other party.
// Whatever the bytes, the reader must neither crash nor read past them; the
// only error it may raise is the one for a head field beyond the end; and
// what it accepts must have a length that its S and its form allow, a
// self-CRC that matches when it has one, and block entries equal to the
// bytes at their places.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "checksum/crc_kernels.h"
#include "fuzz/require.h"
#include "repair/formats.h"
#include "repair/info_file.h"
#include "repair/le_fields.h"
#include "system/error.h"

using zk::fuzz::Require;
using zk::fuzz::RequireOneLineEach;
using namespace zk::format;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zk::test::FakeServices ui;
  const std::span<const std::uint8_t> whole(data, size);
  const std::span<const std::uint8_t> bytes = whole.first(
      zk::repair::InfoBytesNeeded(whole.first(std::min<std::size_t>(size, kInfoHeaderSize)), size));
  zk::repair::InfoFileRead read;
  try {
    read = zk::repair::ReadInfoFile(ui, bytes, size);
  } catch (const zk::Error&) {
    // Only a file too short for its head raises.
    Require(size < kInfoHeaderSize);
    return 0;
  }
  RequireOneLineEach(ui);
  if (!read.info) {
    Require(read.outcome == zk::Outcome::Refused);
    return 0;
  }
  const zk::repair::InfoFile* info = &*read.info;

  const bool wide = std::memcmp(data, kZkc64Magic, kMagicSize) == 0;
  Require(info->wide == wide);
  const std::uint64_t high = wide ? zk::repair::GetU32(data + kSizeHighOffset) : 0;
  Require(info->size == (high << 32 | zk::repair::GetU32(data + kSizeOffset)));
  Require(info->recorded.size() == data[kNameLengthOffset]);
  if (info->width == zk::CrcWidth::Crc16) {
    Require(size == ZkcLength(info->size));
    Require(info->block_crcs.size() == ZkcEntryCount(info->size));
    for (std::uint64_t i = 0; i < ZkcEntryCount(info->size); ++i)
      Require(info->block_crcs[i] == zk::repair::GetU16(data + kInfoEntriesOffset + 2 * i));
    return 0;
  }
  const bool sealed = size == Zkc32Length(info->size);
  Require(sealed || size == Zkc32LengthWithoutSelfCrc(info->size));
  Require(info->block_crcs.size() == Zkc32EntryCount(info->size));
  for (std::uint64_t i = 0; i < Zkc32EntryCount(info->size); ++i)
    Require(info->block_crcs[i] == zk::repair::GetU32(data + kInfoEntriesOffset + 4 * i));
  if (sealed) {
    const std::size_t body = size - kSelfCrcSize;
    Require((zk::crc::Crc32Update(0xFFFFFFFFu, data, body) ^ 0xFFFFFFFFu) ==
            zk::repair::GetU32(data + body));
  }
  return 0;
}
