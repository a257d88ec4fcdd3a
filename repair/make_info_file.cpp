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

// The info file of the damaged file at `path`, of `size` bytes, written
// into `info` and put in place: the pass over the file, the seal and the
// commit. Errors name the file they came from: `path`, read, or
// `info_path`, written.
Outcome WriteInfoFile(Services& ui, OutputFile& info, File damaged, const std::string& path,
                      std::uint64_t size, const std::string& recorded, const std::string& info_path,
                      const Reading& reading) {
  const auto read_damaged = [&](auto&& work) -> decltype(auto) {
    return NamingFile(path, kReadFailedText, work);
  };
  const auto write_info = [&](auto&& work) -> decltype(auto) {
    return NamingFile(info_path, kWriteFailedText, work);
  };
  InfoFileWriter writer = write_info([&] { return InfoFileWriter(info.file(), size, recorded); });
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
      const std::uint32_t crc = read_damaged([&] { return blocks.Next(ui, kBlockSize).crc; });
      write_info([&] { writer.AddEntry(crc); });
      if (ui.AbortFlag()) break;
    }
    const std::uint32_t rest = read_damaged(
        [&] { return blocks.Next(ui, static_cast<std::size_t>(size % kBlockSize)).crc; });
    write_info([&] { writer.AddEntry(rest); });
    read_damaged([&] { blocks.Close(); });
  }
  write_info([&] { writer.FlushEntries(); });

  const auto abandon = [&] {
    info.Discard();
    ui.Log(Tr(kInterruptedText));
    return Outcome::Aborted;
  };
  if (ui.AbortFlag()) return abandon();

  // The self-CRC, over everything written so far.
  ui.SetProgressPosition(0);
  if (!write_info([&] { return writer.Seal(ui); })) return abandon();
  write_info([&] { info.Commit(); });
  ui.SetProgressPosition(ui.ProgressMax());
  return Outcome::Done;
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
  File damaged = NamingFile(path, kReadFailedText, [&] { return File::OpenRead(path, faults); });
  ui.SetFileAtHand(path);
  const auto size =
      static_cast<std::uint64_t>(NamingFile(path, kReadFailedText, [&] { return damaged.Size(); }));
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

  // The info file as the user knows it: beside the damaged file, or where
  // the user picked.
  const std::string info_path =
      shown_name == info_name ? ExtractFileDir(path) + info_name : shown_name;
  Outcome outcome;
  try {
    outcome =
        WriteInfoFile(ui, *info, std::move(damaged), path, size, recorded, info_path, reading);
  } catch (const FileInUse&) {
    throw;  // a refusal, which names its file
  } catch (const Error&) {
    info.reset();
    ui.Log(OutputNotMadeText(info_path));
    throw;
  }
  if (outcome != Outcome::Done) return outcome;

  ui.Log(Fill(TrLines("完了しました\n生成された\n{0}\nを正常ファイル側に送ってください"),
              {LogName(shown_name)}));
  ui.MessageDlg(Tr(kCompletedBoxText), MsgKind::Information, MsgButtons::Ok);
  return Outcome::Done;
}

}  // namespace zk
