// Step 1 of the block repair, on the damaged side: the info file.
//
// The info file describes the damaged file by its name, its size and one
// CRC-32 per 64 KiB block, and is sealed by a CRC-32 of its own content, so
// that the good side can tell a damaged info file from a damaged block.

#include <optional>
#include <utility>

#include "checksum/file_pass.h"
#include "core/messages.h"
#include "core/text.h"
#include "repair/formats.h"
#include "repair/info_file.h"
#include "repair/output_place.h"
#include "repair/recorded_name.h"
#include "repair/repair.h"
#include "system/error.h"
#include "system/file.h"
#include "system/log_name.h"
#include "system/output_file.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

using namespace zk::format;
using namespace zk::repair;

constexpr const char* kNameTooLongText = TrLater("ファイル名が長すぎます(255バイトまで)");
constexpr const char* kInterruptedText = TrLater("中断しました。");

std::string InfoFileName(const std::string& name, std::uint64_t size) {
  return "[ZKZK] " + name + " (" + SizeText(size) + ").zkc";
}

}  // namespace

Outcome MakeInfoFile(Services& ui, const std::string& path, FileFaults* faults,
                     const Reading& reading) {
  // Both limits come from the format's fields; nothing is cut to fit. The
  // name is a matter of the path alone, so it is tested first.
  const std::string name = ExtractFileName(path);
  const std::string recorded = RecordedNameBytes(name);
  if (recorded.size() > kMaxNameLength) {
    ui.Log(Tr(kNameTooLongText));
    return Outcome::Refused;
  }
  if (!AcceptRegularFile(ui, path)) return Outcome::Refused;
  File damaged = File::OpenRead(path, faults);
  const auto size = static_cast<std::uint64_t>(damaged.Size());
  if (size > kMaxData64) {
    ui.Log(Tr(kTooLarge64Text));
    return Outcome::Refused;
  }

  // Beside the damaged file, unless that folder takes no new file of the
  // name (no right to write, a read-only medium, a name too long for the
  // file system, a folder under the name); then the user picks another
  // place, told why first.
  const std::string info_name = InfoFileName(name, size);
  std::string shown_name = info_name;
  std::optional<OutputFile> info;
  if (const std::optional<Outcome> ended =
          StartOutput(ui, info, Folder::Holding(path), info_name, "*.zkc",
                      {Folder(), path, TrLater("修復するファイル")}, shown_name, faults))
    return *ended;

  InfoFileWriter writer(info->file(), size, recorded);
  ui.Log(Tr("情報ファイル(*.zkc)生成開始"));
  ui.SetProgressMax(static_cast<std::int64_t>(size / 100));
  ui.SetProgressPosition(0);

  // One entry per full block, then the entry of the rest (0 over no bytes),
  // which is taken even after an abort: the file is discarded anyway.
  const std::uint64_t full_blocks = size / kBlockSize;
  {
    // The damaged file is read front to back by the checksum only, one call
    // per block: the blocks are read ahead, by several threads where that
    // pays, saving a read() per 64 KiB.
    BlockSums blocks(std::move(damaged), size, CrcWidth::Crc32, reading);
    for (std::uint64_t i = 0; i < full_blocks; ++i) {
      writer.AddEntry(blocks.Next(ui, kBlockSize).crc);
      if (ui.AbortFlag()) break;
    }
    writer.AddEntry(blocks.Next(ui, static_cast<std::size_t>(size % kBlockSize)).crc);
    blocks.Close();
  }
  writer.FlushEntries();

  const auto abandon = [&] {
    info.reset();
    ui.Log(Tr(kInterruptedText));
    return Outcome::Aborted;
  };
  if (ui.AbortFlag()) return abandon();

  // The self-CRC, over everything written so far.
  ui.SetProgressPosition(0);
  if (!writer.Seal(ui)) return abandon();
  info->Commit();
  ui.SetProgressPosition(ui.ProgressMax());

  ui.Log(Fill(TrLines("完了しました\n生成された\n{0}\nを正常ファイル側に送ってください"),
              {LogName(shown_name)}));
  ui.MessageDlg(Tr(kCompletedBoxText), MsgKind::Information, MsgButtons::Ok);
  return Outcome::Done;
}

}  // namespace zk
