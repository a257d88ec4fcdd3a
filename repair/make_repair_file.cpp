// Step 2 of the block repair, on the good side: the repair file.
//
// The good file is compared block by block with the CRCs of the info file;
// each block that differs goes into the repair file straight from the
// checksum's chunk buffer, so the good file is read only once for the
// comparison. The repair file is created at the first difference only.

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "checksum/crc_tables.h"
#include "checksum/stream_crc.h"
#include "core/file.h"
#include "core/messages.h"
#include "core/output_file.h"
#include "core/path.h"
#include "core/text.h"
#include "repair/formats.h"
#include "repair/le_fields.h"
#include "repair/read_info_file.h"
#include "repair/recorded_name.h"
#include "repair/repair.h"

namespace zk {

namespace {

using namespace zk::format;
using namespace zk::repair;

// The info file's bytes, as many as its reader needs: the whole file when
// its length could be an info file's, else its head.
std::vector<std::uint8_t> ReadInfoBytes(const std::string& path, std::uint64_t& length) {
  File file = File::OpenRead(path);
  length = static_cast<std::uint64_t>(file.Size());
  std::vector<std::uint8_t> bytes(InfoBytesNeeded(length));
  file.Read(bytes.data(), bytes.size());
  return bytes;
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

Outcome MakeRepairFile(Services& ui, RepairState& state, const std::string& path) {
  ui.Log("\r\n情報ファイル(*.zkc)を元に比較、修復ファイル(*.zkr)生成開始");
  const std::string info_path = EnterFolderOf(path);
  if (!AcceptRegularFile(ui, info_path)) return Outcome::Refused;
  std::uint64_t info_length = 0;
  const std::vector<std::uint8_t> info_bytes = ReadInfoBytes(info_path, info_length);
  Outcome outcome = Outcome::Refused;
  const std::optional<InfoFile> read = ReadInfoFile(ui, state, info_bytes, info_length, outcome);
  if (!read) return outcome;
  const InfoFile& info = *read;

  // The good file, by the recorded name in the info file's folder.
  const std::string name = UpToZero(info.recorded);
  const std::optional<std::string> located =
      LocateRecordedFile(ui, name, "正常ファイルを指定してください", "「");
  if (!located) return Outcome::Cancelled;
  const std::string& good_path = *located;
  if (!AcceptRegularFile(ui, good_path)) return Outcome::Refused;
  // The repair file replaces any file of its name once complete; the good
  // file must not be that file, however it is reached.
  const std::string repair_path = ChangeFileExt(info_path, ".zkr");
  if (SameFile(good_path, repair_path)) {
    ui.Log("正常ファイルとして修復ファイル自身は使えません");
    return Outcome::Refused;
  }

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
  // Written under a temporary name and put in place only when complete, so
  // an older repair file of the name survives an error or an abort whole.
  std::optional<OutputFile> repair;
  std::uint32_t records = 0;
  {
    // The good file is read front to back by the checksum only, one call per
    // block: the reader reads ahead, saving a read() per 64 KiB. It hands
    // the file back before the whole-file pass seeks back to the start.
    ChecksumReader reader(std::move(good));
    for (std::uint64_t i = 0; i < blocks; ++i) {
      const std::uint64_t offset = i * kBlockSize;
      const auto length =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockSize, good_size - offset));
      const std::uint32_t crc = info.crc32 ? reader.Crc32(ui, length) : reader.Crc16(ui, length);
      const std::uint32_t recorded_crc = info.crc32 ? state.BlockCrc32[i] : state.BlockCrc16[i];
      const bool differs = i >= recorded_blocks || crc != recorded_crc;
      if (differs) {
        if (!repair) {
          repair.emplace(repair_path);
          WriteRepairHeader(repair->file(), info);
        }
        File& out = repair->file();
        WriteU16At(out, kLastRecordOffset, static_cast<std::uint16_t>(records));
        std::uint8_t head[kRecordHeadSize] = {};
        PutU32(head + kRecordBlockOffset, static_cast<std::uint32_t>(offset));
        PutU32(head + kRecordLengthOffset, length);
        out.Seek(static_cast<std::int64_t>(RecordPosition(records)));
        out.Write(head, sizeof head);
        ui.Log("アドレス" + HexText(offset, 8) + "から" + std::to_string(length) +
               "byte以内にcrcの不一致点を検出");
        out.Write(ChunkBuffer, length);
        ++records;
      }
      if (ui.AbortFlag()) break;
    }
    good = reader.Release();
  }

  if (ui.AbortFlag()) {
    ui.Log(kCancelledText);
    repair.reset();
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
  File& out = repair->file();
  if (info.crc32)
    WriteU32At(out, kWholeCrcOffset, StreamCrc32(ui, good, whole_size));
  else
    WriteU16At(out, kWholeCrcOffset, StreamCrc16(ui, good, whole_size));
  if (info.crc32) {
    const std::int64_t sealed_size = out.Size();
    out.Seek(0);
    const std::uint32_t self_crc = StreamCrc32(ui, out, sealed_size);
    WriteU32At(out, sealed_size, self_crc);
  }

  if (ui.AbortFlag()) {
    repair.reset();
    ui.Log(kCancelledText);
    return Outcome::Aborted;
  }
  repair->Commit();
  ui.Log("完了\r\n生成された\r\n" + LogName(repair_path) + "\r\nを破損ファイル側に送ってください");
  ui.MessageDlg(kCompletedBoxText, MsgKind::Information, MsgButtons::Ok);
  return Outcome::Done;
}

}  // namespace zk
