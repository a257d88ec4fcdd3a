#include "repair/read_info_file.h"

#include <algorithm>

#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "core/messages.h"
#include "repair/formats.h"
#include "repair/le_fields.h"

namespace zk::repair {

namespace {

using namespace zk::format;

constexpr char kIncompleteText[] = "情報ファイルが不完全です";
constexpr char kDamagedText[] = "情報ファイルが破損しています";

// CRC-32 of bytes already in memory, with what StreamCrc32 shows over the
// same bytes on the disk: a pump before every full 64 KiB chunk, the
// progress (+655 per full chunk, + rest div 100) and the abort test after
// every full chunk, which skips the remaining full chunks.
std::uint32_t BytesCrc32(Services& ui, std::span<const std::uint8_t> bytes) {
  std::uint32_t reg = 0xFFFFFFFFu;
  std::size_t at = 0;
  const std::size_t full = bytes.size() / kChunkSize;
  for (std::size_t i = 0; i < full; ++i, at += kChunkSize) {
    ui.ProcessMessages();
    reg = crc::Crc32Update(reg, bytes.data() + at, kChunkSize);
    ui.AdvanceProgress(kChunkSize / 100);
    if (ui.AbortFlag()) break;
  }
  const std::size_t rest = bytes.size() % kChunkSize;
  reg = crc::Crc32Update(reg, bytes.data() + bytes.size() - rest, rest);
  if (rest >= 100) ui.AdvanceProgress(static_cast<std::int64_t>(rest / 100));
  return reg ^ 0xFFFFFFFFu;
}

}  // namespace

std::size_t InfoBytesNeeded(std::uint64_t length) {
  return static_cast<std::size_t>(length <= kMaxInfoLength ? length : kInfoHeaderSize);
}

std::optional<InfoFile> ReadInfoFile(Services& ui, RepairState& state,
                                     std::span<const std::uint8_t> bytes, std::uint64_t length,
                                     Outcome& outcome) {
  InfoFile info;
  const std::string magic = UpToZero(BytesAt(bytes, kMagicOffset, kMagicSize));
  if (magic == kZkc32Magic) {
    info.crc32 = true;
  } else if (magic == kZkcMagic) {
    info.crc32 = false;
  } else {
    ui.Log("情報ファイルではありません");
    outcome = Outcome::Refused;
    return std::nullopt;
  }
  info.size = GetU32(BytesAt(bytes, kSizeOffset, 4).data());
  state.RecordedSize = info.size;
  const std::uint8_t name_length = BytesAt(bytes, kNameLengthOffset, 1)[0];
  const std::span<const std::uint8_t> name = BytesAt(bytes, kInfoNameOffset, name_length);
  info.recorded.assign(name.begin(), name.end());

  const auto incomplete = [&] {
    ui.Log(kIncompleteText);
    outcome = Outcome::Refused;
    return std::nullopt;
  };
  // Past the length test the whole file is in `bytes`: every valid length
  // is at most kMaxInfoLength.
  if (!info.crc32) {
    const std::uint64_t count = ZkcEntryCount(info.size);
    if (length != ZkcLength(info.size)) return incomplete();
    const std::uint8_t* entries = BytesAt(bytes, kInfoEntriesOffset, 2 * count).data();
    for (std::uint64_t i = 0; i < count; ++i) state.BlockCrc16[i] = GetU16(entries + 2 * i);
    return info;
  }

  const std::uint64_t count = Zkc32EntryCount(info.size);
  const bool sealed = length == Zkc32Length(info.size);
  if (!sealed && length != Zkc32LengthWithoutSelfCrc(info.size)) return incomplete();
  const std::uint8_t* entries = BytesAt(bytes, kInfoEntriesOffset, 4 * count).data();
  for (std::uint64_t i = 0; i < count; ++i) state.BlockCrc32[i] = GetU32(entries + 4 * i);
  if (!sealed) return info;

  const std::uint64_t sealed_length = Zkc32LengthWithoutSelfCrc(info.size);
  const std::uint32_t stored_crc = GetU32(BytesAt(bytes, sealed_length, kSelfCrcSize).data());
  ui.SetProgressMax(static_cast<std::int64_t>(sealed_length / 100));
  ui.SetProgressPosition(0);
  const std::uint32_t crc = BytesCrc32(ui, BytesAt(bytes, 0, sealed_length));
  // A pass cut short by the abort button proves nothing about the file.
  if (ui.AbortFlag()) {
    ui.Log(kCancelledText);
    outcome = Outcome::Aborted;
    return std::nullopt;
  }
  if (crc != stored_crc) {
    ui.Log(kDamagedText);
    ui.MessageDlg(kDamagedText, MsgKind::Warning, MsgButtons::Ok);
    outcome = Outcome::Refused;
    return std::nullopt;
  }
  return info;
}

}  // namespace zk::repair
