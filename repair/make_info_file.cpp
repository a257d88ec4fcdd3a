// Step 1 of the block repair, on the damaged side: the info file.
//
// The info file describes the damaged file by its name, its size and one
// CRC-32 per 64 KiB block, and is sealed by a CRC-32 of its own content, so
// that the good side can tell a damaged info file from a damaged block.

#include <cstring>
#include <optional>
#include <vector>

#include "checksum/stream_crc.h"
#include "core/error.h"
#include "core/path.h"
#include "core/text.h"
#include "repair/common.h"
#include "repair/formats.h"
#include "repair/repair.h"

namespace zk {

namespace {

using namespace zk::format;
using namespace zk::repair;

constexpr char kNameTooLongText[] = "ファイル名が長すぎます(255バイトまで)";
constexpr char kInterruptedText[] = "中断しました。";

std::string InfoFileName(const std::string& name, std::uint32_t size) {
  return "[ZKZK] " + name + " (" + SizeText(size) + ").zkc";
}

// The fixed head: magic, S, L and the recorded name; every gap zero.
void WriteHeader(File& info, std::uint32_t size, const std::string& recorded) {
  std::uint8_t header[kInfoHeaderSize] = {};
  std::memcpy(header + kMagicOffset, kZkc32Magic, kMagicSize);
  PutU32(header + kSizeOffset, size);
  header[kNameLengthOffset] = static_cast<std::uint8_t>(recorded.size());
  std::memcpy(header + kInfoNameOffset, recorded.data(), recorded.size());
  info.Write(header, sizeof header);
}

void WriteU32(File& file, std::uint32_t value) {
  std::uint8_t bytes[4];
  PutU32(bytes, value);
  file.Write(bytes, sizeof bytes);
}

}  // namespace

Outcome MakeInfoFile(Services& ui, FormState& form, const std::string& path) {
  // Both limits come from the format's fields; nothing is cut to fit. The
  // name is a matter of the path alone, so it is tested first.
  const std::string name = ExtractFileName(path);
  const std::string recorded = RecordedNameBytes(name);
  if (recorded.size() > kMaxNameLength) {
    ui.Log(kNameTooLongText);
    return Outcome::Refused;
  }
  File damaged = File::OpenRead(path);
  const std::int64_t file_size = damaged.Size();
  if (static_cast<std::uint64_t>(file_size) > kMaxDataSize) {
    ui.Log(kTooLargeText);
    return Outcome::Refused;
  }
  const auto size = static_cast<std::uint32_t>(file_size);
  form.RecordedSize = size;

  // Beside the damaged file, unless that folder takes no new file; then the
  // user picks another place.
  const std::string info_name = InfoFileName(name, size);
  std::string info_path = info_name;
  std::string shown_name = info_name;
  EnterFolderOf(path);
  File info;
  try {
    info = File::Create(info_name);
  } catch (const Error&) {
    ui.SetOpenDialogFilter("*.zkc|*.zkc");
    ui.SetOpenDialogFileName(info_name);
    std::optional<std::string> chosen = ui.ExecuteOpenDialog();
    if (!chosen) {
      ui.Log(kCancelledText);
      return Outcome::Cancelled;
    }
    info_path = EnterFolderOf(*chosen);
    info = File::Create(info_path);
    ui.Log("「" + *chosen + "」に対して処理をおこないます");
    shown_name = *chosen;
  }

  WriteHeader(info, size, recorded);
  ui.Log("情報ファイル(*.zkc)生成開始");
  ui.SetProgressMax(size / 100);
  ui.SetProgressPosition(0);

  // One entry per full block, then the entry of the rest (0 over no bytes),
  // which is taken even after an abort: the file is deleted anyway. The
  // entries (at most 256 KiB) go out in one write: 4-byte writes, one per
  // block, would cost a fifth of the whole pass.
  const std::uint32_t full_blocks = size / kBlockSize;
  std::vector<std::uint8_t> entries;
  entries.reserve(4 * (static_cast<std::size_t>(full_blocks) + 1));
  const auto add_entry = [&entries](std::uint32_t crc) {
    entries.resize(entries.size() + 4);
    PutU32(entries.data() + entries.size() - 4, crc);
  };
  {
    // The damaged file is read front to back by the checksum only, one call
    // per block: reading ahead saves a read() per 64 KiB.
    StreamReadAhead ahead(damaged);
    for (std::uint32_t i = 0; i < full_blocks; ++i) {
      add_entry(StreamCrc32(ui, damaged, kBlockSize));
      if (ui.AbortFlag()) break;
    }
    add_entry(StreamCrc32(ui, damaged, size % kBlockSize));
  }
  info.Write(entries.data(), entries.size());
  damaged.Close();
  info.Close();

  const auto abandon = [&] {
    DeleteFile(info_path);
    ui.Log(kInterruptedText);
    return Outcome::Aborted;
  };
  if (ui.AbortFlag()) return abandon();

  // The self-CRC, over everything written so far.
  ui.SetProgressPosition(0);
  File sealed = File::OpenReadWrite(info_path);
  const std::uint32_t self_crc =
      StreamCrc32(ui, sealed, static_cast<std::int64_t>(Zkc32LengthWithoutSelfCrc(size)));
  if (ui.AbortFlag()) {
    sealed.Close();
    return abandon();
  }
  WriteU32(sealed, self_crc);
  sealed.Close();
  ui.SetProgressPosition(ui.ProgressMax());

  ui.Log("完了しました\r\n生成された\r\n" + shown_name + "\r\nを正常ファイル側に送ってください");
  ui.MessageDlg(kCompletedBoxText, MsgKind::Information, MsgButtons::Ok);
  return Outcome::Done;
}

}  // namespace zk
