// Step 2 of the block repair, on the good side: the repair file.
//
// The good file is compared block by block with the CRCs of the info file;
// each block that differs goes into the repair file straight from the
// checksum's read-ahead, and the whole-file CRC is put together from the
// block CRCs, so the good file is read exactly once. The repair file is
// created at the first difference only, and its own CRC is summed while it
// is written rather than read back.

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "checksum/crc_combine.h"
#include "checksum/crc_kernels.h"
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
std::vector<std::uint8_t> ReadInfoBytes(const std::string& path, std::uint64_t& length,
                                        FileFaults* faults) {
  File file = File::OpenRead(path, faults);
  length = static_cast<std::uint64_t>(file.Size());
  std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(length, kInfoHeaderSize));
  file.Read(bytes.data(), bytes.size());
  bytes.resize(InfoBytesNeeded(bytes, length));
  if (bytes.size() > kInfoHeaderSize)
    file.Read(bytes.data() + kInfoHeaderSize, bytes.size() - kInfoHeaderSize);
  return bytes;
}

// The CRC-32 of bytes in memory.
std::uint32_t Crc32Of(const void* bytes, std::size_t n) {
  return crc::Crc32Update(0xFFFFFFFFu, bytes, n) ^ 0xFFFFFFFFu;
}

// The head of the repair file: magic, S, L, the last record index, the
// whole-file CRC and the recorded name; every gap zero. "zkr64" splits S
// and R - 1 as "zkc64" splits S.
struct RepairHeader {
  std::uint8_t bytes[kRepairHeaderSize] = {};
};
RepairHeader MakeHeader(const InfoFile& info, bool wide, std::uint64_t last,
                        std::uint32_t whole_crc) {
  RepairHeader header;
  std::uint8_t* h = header.bytes;
  if (!info.crc32)
    std::memcpy(h + kMagicOffset, kZkr2Magic, sizeof kZkr2Magic - 1);
  else
    std::memcpy(h + kMagicOffset, wide ? kZkr64Magic : kZkr32Magic, sizeof kZkr32Magic - 1);
  PutU32(h + kSizeOffset, static_cast<std::uint32_t>(info.size));
  h[kNameLengthOffset] = static_cast<std::uint8_t>(info.recorded.size());
  PutU16(h + kLastRecordOffset, static_cast<std::uint16_t>(last));
  if (info.crc32)
    PutU32(h + kWholeCrcOffset, whole_crc);
  else
    PutU16(h + kWholeCrcOffset, static_cast<std::uint16_t>(whole_crc));
  if (wide) {
    PutU32(h + kSizeHighOffset, static_cast<std::uint32_t>(info.size >> 32));
    PutU16(h + kLastRecordHighOffset, static_cast<std::uint16_t>(last >> 16));
  }
  std::memcpy(h + kRepairNameOffset, info.recorded.data(), info.recorded.size());
  return header;
}

}  // namespace

Outcome MakeRepairFile(Services& ui, RepairState& state, const std::string& path,
                       FileFaults* faults) {
  ui.Log("\r\n情報ファイル(*.zkc)を元に比較、修復ファイル(*.zkr)生成開始");
  const std::string info_path = AbsolutePath(path);
  Folder folder = Folder::Holding(info_path);
  if (!AcceptRegularFile(ui, info_path)) return Outcome::Refused;
  std::uint64_t info_length = 0;
  const std::vector<std::uint8_t> info_bytes = ReadInfoBytes(info_path, info_length, faults);
  Outcome outcome = Outcome::Refused;
  const std::optional<InfoFile> read = ReadInfoFile(ui, state, info_bytes, info_length, outcome);
  if (!read) return outcome;
  const InfoFile& info = *read;
  // The bar showed the info file's check; a run that ends before the good
  // file's pass (a cancelled dialog, a refusal) must not look finished.
  ui.SetProgressPosition(0);

  // The good file, by the recorded name in the info file's folder.
  const std::string name = UpToZero(info.recorded);
  const std::optional<LocatedFile> good_file =
      LocateRecordedFile(ui, std::move(folder), name, "正常ファイルを指定してください", "「");
  if (!good_file) return Outcome::Cancelled;
  if (!AcceptRegularFile(ui, good_file->folder, good_file->name)) return Outcome::Refused;
  // The repair file replaces any file of its name once complete; the good
  // file must not be that file, however it is reached.
  const std::string repair_path = ChangeFileExt(info_path, ".zkr");
  if (SameFile(good_file->folder, good_file->name, Folder(), repair_path)) {
    ui.Log("正常ファイルとして修復ファイル自身は使えません");
    return Outcome::Refused;
  }

  File good = File::OpenRead(good_file->folder, good_file->name, faults);
  const auto good_size = static_cast<std::uint64_t>(good.Size());
  // The records of a good copy beyond 4 GiB need the 64-bit form, which the
  // older CRC-16 form lacks.
  if (good_size > (info.crc32 ? kMaxData64 : kMaxData32)) {
    ui.Log(info.crc32 ? kTooLarge64Text : kTooLargeText);
    return Outcome::Refused;
  }
  const bool wide = info.crc32 && (info.wide || good_size > kMaxData32);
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
  std::uint64_t records = 0;
  // The whole-file CRC, block by block (the CRC of no bytes to begin with),
  // and the CRC of the records as written, which with the final head gives
  // the repair file's own CRC.
  std::uint32_t whole_crc = EmptyCrc(info.crc32);
  std::uint32_t records_crc = 0;
  std::uint64_t records_length = 0;
  {
    // The good file is read front to back by the checksum only, one call
    // per block: the reader reads ahead, saving a read() per 64 KiB.
    ChecksumReader reader(std::move(good));
    for (std::uint64_t i = 0; i < blocks; ++i) {
      const std::uint64_t offset = i * kBlockSize;
      const auto length =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockSize, good_size - offset));
      const ChecksumReader::Block block =
          info.crc32 ? reader.Block32(ui, length) : reader.Block16(ui, length);
      const std::uint32_t crc = block.crc;
      whole_crc = CrcCombine(info.crc32, whole_crc, crc, length);
      // The block tables hold the info file's entries only: blocks beyond
      // them have no entry to compare.
      const bool differs =
          i >= recorded_blocks || crc != (info.crc32 ? state.BlockCrc32[i] : state.BlockCrc16[i]);
      if (differs) {
        if (!repair) {
          repair.emplace(repair_path, faults);
          // The head is written last, when its fields are known; its room
          // comes first.
          const RepairHeader blank;
          repair->file().Write(blank.bytes, sizeof blank.bytes);
        }
        File& out = repair->file();
        std::uint8_t head[kRecordHeadSize] = {};
        PutU32(head + kRecordBlockOffset, static_cast<std::uint32_t>(offset));
        if (wide) PutU16(head + kRecordBlockHighOffset, static_cast<std::uint16_t>(offset >> 32));
        PutU32(head + kRecordLengthOffset, length);
        out.Seek(static_cast<std::int64_t>(RecordPosition(records)));
        out.Write(head, sizeof head);
        ui.Log("アドレス" + HexText(offset, 8) + "から" + std::to_string(length) +
               "byte以内にcrcの不一致点を検出");
        out.Write(block.bytes.data(), block.bytes.size());
        if (info.crc32) {
          // The record's data is the block just summed: its CRC is `crc`.
          const std::uint32_t head_crc = Crc32Of(head, sizeof head);
          const std::uint32_t record_crc = Crc32Combine(head_crc, crc, length);
          records_crc = Crc32Combine(records_crc, record_crc, kRecordHeadSize + length);
        }
        records_length += kRecordHeadSize + length;
        ++records;
      }
      if (ui.AbortFlag()) break;
    }
    reader.Close();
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

  // The head, now that R - 1 and the whole-file CRC are known; then the
  // repair file's own CRC ("zkr32" / "zkr64"): the head's CRC followed by
  // the records'. Records are packed (only the last can be short), so the
  // file ends right after the last record's data.
  File& out = repair->file();
  const RepairHeader header = MakeHeader(info, wide, records - 1, whole_crc);
  out.Seek(0);
  out.Write(header.bytes, sizeof header.bytes);
  if (info.crc32) {
    const std::uint32_t header_crc = Crc32Of(header.bytes, sizeof header.bytes);
    WriteU32At(out, static_cast<std::int64_t>(kRepairHeaderSize + records_length),
               Crc32Combine(header_crc, records_crc, records_length));
  }
  ui.SetProgressPosition(ui.ProgressMax());
  repair->Commit();
  ui.Log("完了\r\n生成された\r\n" + LogName(repair_path) + "\r\nを破損ファイル側に送ってください");
  ui.MessageDlg(kCompletedBoxText, MsgKind::Information, MsgButtons::Ok);
  return Outcome::Done;
}

}  // namespace zk
