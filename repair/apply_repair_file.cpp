// Step 3 of the block repair, back on the damaged side: applying the repair
// file and verifying the result against the good side's whole-file CRC.
//
// The repair file comes from another party, so nothing in it is trusted:
// the recorded name is used only as a bare name, and every record head is
// checked before the first byte of the damaged file is written, so a bad
// repair file leaves the damaged file untouched.

#include <optional>
#include <vector>

#include "checksum/stream_crc.h"
#include "core/text.h"
#include "repair/common.h"
#include "repair/formats.h"
#include "repair/repair.h"

namespace zk {

namespace {

using namespace zk::format;
using namespace zk::repair;

constexpr char kDamagedText[] = "修復ファイルが破損しています";
constexpr char kAbortedText[] = "中止しました。";

struct RecordHead {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// Every record head, checked: a length of 1 to 65536, the data inside the
// repair file (which ends its data at `data_end`), and the patched stretch
// below 4 GiB, the largest size the scheme can record. Nothing when a head
// fails.
std::optional<std::vector<RecordHead>> ReadRecordHeads(File& repair, std::uint32_t last,
                                                       std::uint64_t data_end) {
  std::vector<RecordHead> heads;
  heads.reserve(last + 1);
  for (std::uint64_t r = 0; r <= last; ++r) {
    std::uint8_t bytes[kRecordHeadSize];
    repair.Seek(static_cast<std::int64_t>(RecordPosition(r)));
    repair.Read(bytes, sizeof bytes);
    RecordHead head{GetU32(bytes + kRecordBlockOffset), GetU32(bytes + kRecordLengthOffset)};
    if (head.length == 0 || head.length > kMaxRecordLength) return std::nullopt;
    if (RecordPosition(r) + kRecordDataOffset + head.length > data_end) return std::nullopt;
    if (static_cast<std::uint64_t>(head.offset) + head.length > kMaxDataSize) return std::nullopt;
    heads.push_back(head);
  }
  return heads;
}

}  // namespace

Outcome ApplyRepairFile(Services& ui, FormState& form, const std::string& path) {
  ui.Log("修復ファイル(*.zkr)を元にファイルの修復を開始");
  const std::string repair_path = EnterFolderOf(path);
  File repair = File::OpenRead(repair_path);
  const auto length = static_cast<std::uint64_t>(repair.Size());

  const std::string magic = UpToZero(ReadBytesAt(repair, kMagicOffset, kMagicSize));
  bool crc32 = true;
  if (magic == kZkr32Magic) {
    crc32 = true;
  } else if (magic == kZkr2Magic) {
    crc32 = false;
  } else {
    ui.Log("修復ファイルではありません");
    return Outcome::Refused;
  }
  const std::uint32_t size = ReadU32At(repair, kSizeOffset);
  form.RecordedSize = size;
  const std::uint8_t name_length = ReadU8At(repair, kNameLengthOffset);
  const std::uint16_t last = ReadU16At(repair, kLastRecordOffset);
  ui.Log(std::to_string(last + 1) + "箇所の修復を行います");
  const std::uint32_t whole_crc =
      crc32 ? ReadU32At(repair, kWholeCrcOffset) : ReadU16At(repair, kWholeCrcOffset);
  const std::string name = UpToZero(ReadBytesAt(repair, kRepairNameOffset, name_length));

  // The damaged file, by the recorded name in the repair file's folder.
  const std::optional<std::string> located =
      LocateRecordedFile(ui, name, "修復したいファイルを指定してください", "ファイル「");
  if (!located) return Outcome::Cancelled;
  const std::string& damaged_path = *located;

  File damaged = File::OpenReadWrite(damaged_path);
  const auto damaged_size = static_cast<std::uint64_t>(damaged.Size());
  if (damaged_size > kMaxDataSize) {
    ui.Log(kTooLargeText);
    return Outcome::Refused;
  }
  if (damaged_size != size) {
    ui.Log("ファイルサイズが一致しません");
    return Outcome::Refused;
  }

  // The repair file ends with the last record's data, then maybe the
  // self-CRC; any other length is damage.
  const auto damaged_repair_file = [&] {
    ui.Log(kDamagedText);
    ui.MessageDlg(kDamagedText, MsgKind::Warning, MsgButtons::Ok);
    return Outcome::Refused;
  };
  const std::uint64_t last_position = RecordPosition(last);
  if (last_position + kRecordHeadSize > length) return damaged_repair_file();
  const std::uint64_t data_end =
      last_position + kRecordDataOffset +
      ReadU32At(repair, static_cast<std::int64_t>(last_position + kRecordLengthOffset));
  if (length == data_end + kSelfCrcSize) {
    const std::uint32_t stored_crc = ReadU32At(repair, static_cast<std::int64_t>(data_end));
    ui.SetProgressPosition(0);
    ui.SetProgressMax(static_cast<std::int64_t>((length - kSelfCrcSize) / 100));
    repair.Seek(0);
    const std::uint32_t crc =
        StreamCrc32(ui, repair, static_cast<std::int64_t>(length - kSelfCrcSize));
    // A pass cut short by the abort button proves nothing about the file.
    if (ui.AbortFlag()) {
      ui.Log(kAbortedText);
      return Outcome::Aborted;
    }
    if (crc != stored_crc) return damaged_repair_file();
  } else if (length != data_end) {
    return damaged_repair_file();
  }
  const std::optional<std::vector<RecordHead>> heads = ReadRecordHeads(repair, last, data_end);
  if (!heads) return damaged_repair_file();

  // Patching: one record at a time through one block-sized buffer, the
  // event pump once per record.
  ui.SetProgressPosition(0);
  ui.SetProgressMax(last);
  std::vector<std::uint8_t> data(kMaxRecordLength);
  for (std::uint32_t r = 0; r <= last; ++r) {
    ui.ProcessMessages();
    const RecordHead& head = (*heads)[r];
    repair.Seek(static_cast<std::int64_t>(RecordPosition(r) + kRecordDataOffset));
    repair.Read(data.data(), head.length);
    ui.Log("アドレス" + HexText(head.offset, 8) + "から" + std::to_string(head.length) +
           "byteの修復を行います");
    // A record beyond the end grows the file: the good copy was longer.
    damaged.Seek(head.offset);
    damaged.Write(data.data(), head.length);
    ui.SetProgressPosition(r);
    if (ui.AbortFlag()) break;
  }
  if (ui.AbortFlag()) {
    damaged.Close();
    repair.Close();
    ui.Log(kAbortedText);
    return Outcome::Aborted;
  }
  ui.Log("修復完了");
  damaged.Close();
  repair.Close();
  ui.Log("修復後のファイルの正当性を調査開始");

  // Verification over the whole repaired file, however long it has grown.
  File repaired = File::OpenRead(damaged_path);
  const std::int64_t repaired_size = repaired.Size();
  ui.SetProgressPosition(0);
  ui.SetProgressMax(repaired_size / 100);
  const std::uint32_t crc =
      crc32 ? StreamCrc32(ui, repaired, repaired_size) : StreamCrc16(ui, repaired, repaired_size);
  if (ui.AbortFlag()) {
    repaired.Close();
    ui.Log(kAbortedText);
    return Outcome::Aborted;
  }
  Outcome outcome = Outcome::Done;
  if (crc == whole_crc) {
    ui.Log("修復後のファイルは正常側と一致しました\r\n正常に修復できました");
    ui.MessageDlg(kCompletedBoxText, MsgKind::Information, MsgButtons::Ok);
  } else {
    ui.Log(crc32 ? "正常に修復できていません\r\n修復ファイルが破損していたかZKZKのバグです"
                 : "修復後のファイルが正常側と一致しませんでした\r\n"
                   "修復ファイルが破損していたかZKZKのバグです");
    ui.MessageDlg("修復できませんでした", MsgKind::Warning, MsgButtons::Ok);
    outcome = Outcome::Finding;
  }
  ui.SetProgressPosition(ui.ProgressMax());
  repaired.Close();
  return outcome;
}

}  // namespace zk
