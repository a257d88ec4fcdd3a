// Step 2 of the block repair, on the good side: the repair file.
//
// The good file is compared block by block with the CRCs of the info file;
// each block that differs goes into the repair file straight from the
// checksum's chunk buffer, so the good file is read only once for the
// comparison. The repair file is created at the first difference only.

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "checksum/crc_tables.h"
#include "checksum/stream_crc.h"
#include "core/path.h"
#include "core/text.h"
#include "repair/common.h"
#include "repair/formats.h"
#include "repair/repair.h"

namespace zk {

namespace {

using namespace zk::format;
using namespace zk::repair;

constexpr char kIncompleteText[] = "情報ファイルが不完全です";
constexpr char kDamagedText[] = "情報ファイルが破損しています";

// What an accepted info file holds besides its block entries.
struct InfoFile {
  bool crc32 = true;       // "zkc32"; false for the older "ZKC" with CRC-16
  std::uint32_t size = 0;  // S
  std::string recorded;    // the L name bytes, copied into the repair file
};

// Reads the info file's checks in order; the block entries land in
// form.BlockCrc32 or form.BlockCrc16. Nothing when the run ends here.
std::optional<InfoFile> ReadInfoFile(Services& ui, FormState& form, const std::string& path,
                                     Outcome& outcome) {
  File file = File::OpenRead(path);
  const std::int64_t length = file.Size();
  InfoFile info;
  const std::string magic = UpToZero(ReadBytesAt(file, kMagicOffset, kMagicSize));
  if (magic == kZkc32Magic) {
    info.crc32 = true;
  } else if (magic == kZkcMagic) {
    info.crc32 = false;
  } else {
    ui.Log("情報ファイルではありません");
    outcome = Outcome::Refused;
    return std::nullopt;
  }
  info.size = ReadU32At(file, kSizeOffset);
  form.RecordedSize = info.size;
  const std::uint8_t name_length = ReadU8At(file, kNameLengthOffset);
  info.recorded = ReadBytesAt(file, kInfoNameOffset, name_length);

  const auto incomplete = [&] {
    ui.Log(kIncompleteText);
    outcome = Outcome::Refused;
    return std::nullopt;
  };
  if (!info.crc32) {
    const std::uint64_t count = ZkcEntryCount(info.size);
    if (static_cast<std::uint64_t>(length) != ZkcLength(info.size)) return incomplete();
    const std::string entries = ReadBytesAt(file, kInfoEntriesOffset, 2 * count);
    const auto* p = reinterpret_cast<const std::uint8_t*>(entries.data());
    for (std::uint64_t i = 0; i < count; ++i) form.BlockCrc16[i] = GetU16(p + 2 * i);
    return info;
  }

  const std::uint64_t count = Zkc32EntryCount(info.size);
  const bool sealed = static_cast<std::uint64_t>(length) == Zkc32Length(info.size);
  if (!sealed && static_cast<std::uint64_t>(length) != Zkc32LengthWithoutSelfCrc(info.size))
    return incomplete();
  std::uint32_t stored_crc = 0;
  if (sealed)
    stored_crc = ReadU32At(file, static_cast<std::int64_t>(Zkc32LengthWithoutSelfCrc(info.size)));
  const std::string entries = ReadBytesAt(file, kInfoEntriesOffset, 4 * count);
  const auto* p = reinterpret_cast<const std::uint8_t*>(entries.data());
  for (std::uint64_t i = 0; i < count; ++i) form.BlockCrc32[i] = GetU32(p + 4 * i);
  if (!sealed) return info;

  ui.SetProgressMax((length - kSelfCrcSize) / 100);
  ui.SetProgressPosition(0);
  file.Seek(0);
  const std::uint32_t crc = StreamCrc32(ui, file, length - kSelfCrcSize);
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

// The head of a new repair file: magic, S, L and the recorded name; the
// last record index and the whole-file CRC are filled in later.
void WriteRepairHeader(File& repair, const InfoFile& info) {
  std::uint8_t header[kRepairHeaderSize] = {};
  if (info.crc32)
    std::memcpy(header + kMagicOffset, kZkr32Magic, sizeof kZkr32Magic - 1);
  else
    std::memcpy(header + kMagicOffset, kZkr2Magic, sizeof kZkr2Magic - 1);
  PutU32(header + kSizeOffset, info.size);
  header[kNameLengthOffset] = static_cast<std::uint8_t>(info.recorded.size());
  std::memcpy(header + kRepairNameOffset, info.recorded.data(), info.recorded.size());
  repair.Write(header, sizeof header);
}

}  // namespace

Outcome MakeRepairFile(Services& ui, FormState& form, const std::string& path) {
  ui.Log("\r\n情報ファイル(*.zkc)を元に比較、修復ファイル(*.zkr)生成開始");
  const std::string info_path = EnterFolderOf(path);
  Outcome outcome = Outcome::Refused;
  const std::optional<InfoFile> read = ReadInfoFile(ui, form, info_path, outcome);
  if (!read) return outcome;
  const InfoFile& info = *read;

  // The good file, by the recorded name in the info file's folder.
  const std::string name = UpToZero(info.recorded);
  const std::optional<std::string> located =
      LocateRecordedFile(ui, name, "正常ファイルを指定してください", "「");
  if (!located) return Outcome::Cancelled;
  const std::string& good_path = *located;

  File good = File::OpenRead(good_path);
  const auto good_size = static_cast<std::uint64_t>(good.Size());
  if (good_size > kMaxDataSize) {
    ui.Log(kTooLargeText);
    return Outcome::Refused;
  }
  if (good_size > info.size) {
    if (ui.MessageDlg("ファイルサイズが違います。強行しますか？", MsgKind::Warning,
                      MsgButtons::YesNo) != MsgResult::Yes)
      return Outcome::Cancelled;
  } else if (good_size < info.size) {
    ui.Log("ファイルサイズが違います");
    return Outcome::Refused;
  }
  ui.SetProgressMax(static_cast<std::int64_t>(good_size / 100));
  ui.SetProgressPosition(0);

  // Blocks from ceil(S / 65536) on hold no recorded data: they always differ.
  const std::uint64_t recorded_blocks = DataBlockCount(info.size);
  const std::uint64_t blocks = DataBlockCount(good_size);
  const std::string repair_path = ChangeFileExt(info_path, ".zkr");
  File repair;
  std::uint32_t records = 0;
  {
    // The good file is read front to back by the checksum only, one call per
    // block: reading ahead saves a read() per 64 KiB. It ends before the
    // whole-file pass seeks back to the start.
    StreamReadAhead ahead(good);
    for (std::uint64_t i = 0; i < blocks; ++i) {
      const std::uint64_t offset = i * kBlockSize;
      const auto length =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockSize, good_size - offset));
      const std::uint32_t crc =
          info.crc32 ? StreamCrc32(ui, good, length) : StreamCrc16(ui, good, length);
      const std::uint32_t recorded_crc = info.crc32 ? form.BlockCrc32[i] : form.BlockCrc16[i];
      const bool differs = i >= recorded_blocks || crc != recorded_crc;
      if (differs) {
        if (!repair.IsOpen()) {
          repair = File::Create(repair_path);
          WriteRepairHeader(repair, info);
        }
        WriteU16At(repair, kLastRecordOffset, static_cast<std::uint16_t>(records));
        std::uint8_t head[kRecordHeadSize] = {};
        PutU32(head + kRecordBlockOffset, static_cast<std::uint32_t>(offset));
        PutU32(head + kRecordLengthOffset, length);
        repair.Seek(static_cast<std::int64_t>(RecordPosition(records)));
        repair.Write(head, sizeof head);
        ui.Log("アドレス" + HexText(offset, 8) + "から" + std::to_string(length) +
               "byte以内にcrcの不一致点を検出");
        repair.Write(ChunkBuffer, length);
        ++records;
      }
      if (ui.AbortFlag()) break;
    }
  }

  if (ui.AbortFlag()) {
    ui.Log(kCancelledText);
    if (repair.IsOpen()) {
      repair.Close();
      DeleteFile(repair_path);
    }
    return Outcome::Aborted;
  }
  if (records == 0) {
    ui.SetProgressPosition(ui.ProgressMax());
    ui.Log(
        "チェック完了\r\nファイルは完全一致しました\r\n"
        "あなたのファイルも壊れているor相手のファイルも正常っぽいです");
    ui.MessageDlg("ファイルが完全一致しました", MsgKind::Warning, MsgButtons::Ok);
    return Outcome::Finding;
  }

  // The whole-file CRC lets the damaged side verify its result; a second
  // pass, made only when there is something to repair.
  ui.SetProgressPosition(ui.ProgressMax());
  ui.SetProgressPosition(0);
  good.Seek(0);
  const auto whole_size = static_cast<std::int64_t>(good_size);
  if (info.crc32)
    WriteU32At(repair, kWholeCrcOffset, StreamCrc32(ui, good, whole_size));
  else
    WriteU16At(repair, kWholeCrcOffset, StreamCrc16(ui, good, whole_size));
  if (info.crc32) {
    repair.Close();
    repair = File::OpenReadWrite(repair_path);
    const std::uint32_t self_crc = StreamCrc32(ui, repair, repair.Size());
    WriteU32At(repair, repair.Size(), self_crc);
  }

  if (ui.AbortFlag()) {
    repair.Close();
    ui.Log(kCancelledText);
    DeleteFile(repair_path);
    return Outcome::Aborted;
  }
  ui.Log("完了\r\n生成された\r\n" + repair_path + "\r\nを破損ファイル側に送ってください");
  ui.MessageDlg(kCompletedBoxText, MsgKind::Information, MsgButtons::Ok);
  repair.Close();
  return Outcome::Done;
}

}  // namespace zk
