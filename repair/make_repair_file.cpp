// Step 2 of the block repair, on the good side: the repair file.
//
// The good file is compared block by block with the CRCs of the info file;
// each block that differs goes into the repair file straight from the
// checksum's read-ahead, and the whole-file CRC is put together from the
// block CRCs, so the good file is read exactly once. The repair file is
// created before that pass, so that a place that takes no file is found
// before the work, written from the first difference on, and its own CRC
// is summed while it is written rather than read back.

#include <algorithm>
#include <optional>
#include <utility>

#include "checksum/crc_combine.h"
#include "checksum/file_pass.h"
#include "core/messages.h"
#include "core/text.h"
#include "repair/formats.h"
#include "repair/info_file.h"
#include "repair/output_place.h"
#include "repair/recorded_name.h"
#include "repair/repair.h"
#include "repair/repair_file.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/output_file.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

using namespace zk::format;
using namespace zk::repair;

namespace {

// The repair file of the good file against `info`, written into `repair`
// and put in place: the good file's checks, the pass over it and the
// commit. Errors name the file they came from: the good file, read, or
// `repair_path` (where the repair file goes, as the user knows it), written.
Outcome WriteRepairFile(Services& ui, OutputFile& repair, const InfoFile& info,
                        const LocatedFile& good_file, const std::string& repair_path,
                        FileFaults* faults, const Reading& reading) {
  const std::string good_path = good_file.folder.PathOf(good_file.name);
  const auto read_good = [&](auto&& work) -> decltype(auto) {
    return NamingFile(good_path, kReadFailedText, work);
  };
  const auto write_repair = [&](auto&& work) -> decltype(auto) {
    return NamingFile(repair_path, kWriteFailedText, work);
  };
  File good = read_good([&] { return File::OpenRead(good_file.folder, good_file.name, faults); });
  ui.SetFileAtHand(good_path);
  const auto good_size = static_cast<std::uint64_t>(read_good([&] { return good.Size(); }));
  // The records of a good copy beyond 4 GiB need the 64-bit form, which the
  // older CRC-16 form lacks.
  const bool has_wide_form = info.width == CrcWidth::Crc32;
  if (good_size > (has_wide_form ? kMaxData64 : kMaxData32)) {
    ui.Log(Tr(has_wide_form ? kTooLarge64Text : kTooLargeText));
    return Outcome::Refused;
  }
  const bool wide = has_wide_form && (info.wide || good_size > kMaxData32);
  if (good_size > info.size) {
    if (ui.MessageDlg(Tr("ファイルサイズが違います。強行しますか？"), MsgKind::Warning,
                      MsgButtons::YesNo) != MsgResult::Yes)
      return Outcome::Cancelled;
  } else if (good_size < info.size) {
    ui.Log(Tr("ファイルサイズが違います"));
    return Outcome::Refused;
  }
  ui.SetProgressMax(static_cast<std::int64_t>(good_size / 100));
  ui.SetProgressPosition(0);

  // Blocks from ceil(S / 65536) on hold no recorded data: they always differ.
  const std::uint64_t recorded_blocks = DataBlockCount(info.size);
  const std::uint64_t blocks = DataBlockCount(good_size);
  // Written without a name and put in place only when complete, so an
  // older repair file of the name survives an error or an abort whole. Its
  // writing starts at the first difference; without one it is dropped.
  std::optional<RepairFileWriter> writer;
  // The whole-file CRC, block by block (the CRC of no bytes to begin with).
  std::uint32_t whole_crc = EmptyCrc(info.width);
  {
    // The good file is read front to back by the checksum only, one call
    // per block: the blocks are read ahead, by several threads where that
    // pays, saving a read() per 64 KiB, and the bytes of a block that
    // differs are kept until it is written.
    BlockSums reader(std::move(good), good_size, info.width, reading,
                     [&](std::uint64_t index, std::uint32_t crc) {
                       return index >= recorded_blocks || crc != info.block_crcs[index];
                     });
    for (std::uint64_t i = 0; i < blocks; ++i) {
      const std::uint64_t offset = i * kBlockSize;
      const auto length =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockSize, good_size - offset));
      const BlockSums::Block block = read_good([&] { return reader.Next(ui, length); });
      whole_crc = CrcCombine(info.width, whole_crc, block.crc, length);
      // The block table holds the info file's entries only: blocks beyond
      // them have no entry to compare. (The same test keeps the bytes.)
      if (i >= recorded_blocks || block.crc != info.block_crcs[i]) {
        write_repair([&] {
          if (!writer) writer.emplace(repair.file(), info.width, wide, info.size, info.recorded);
          writer->WriteRecordHead(offset, length);
        });
        ui.Log(Fill(Tr("アドレス{0}から{1}byte以内にcrcの不一致点を検出"),
                    {HexText(offset, 8), std::to_string(length)}));
        write_repair([&] { writer->WriteRecordData(block.bytes, block.crc); });
      }
      if (ui.AbortFlag()) break;
    }
    read_good([&] { reader.Close(); });
  }

  if (ui.AbortFlag()) {
    ui.Log(Tr(kCancelledText));
    writer.reset();
    repair.Discard();
    return Outcome::Aborted;
  }
  if (!writer) {
    repair.Discard();
    ui.SetProgressPosition(ui.ProgressMax());
    ui.Log(
        TrLines("チェック完了\nファイルは完全一致しました\n"
                "あなたのファイルも壊れているor相手のファイルも正常っぽいです"));
    ui.MessageDlg(Tr("ファイルが完全一致しました"), MsgKind::Warning, MsgButtons::Ok);
    return Outcome::Finding;
  }

  // The head, now that R - 1 and the whole-file CRC are known.
  write_repair([&] { writer->Finish(whole_crc); });
  ui.SetProgressPosition(ui.ProgressMax());
  write_repair([&] { repair.Commit(); });
  ui.Log(Fill(TrLines("完了\n生成された\n{0}\nを破損ファイル側に送ってください"),
              {LogName(repair_path)}));
  ui.MessageDlg(Tr(kCompletedBoxText), MsgKind::Information, MsgButtons::Ok);
  return Outcome::Done;
}

}  // namespace

Outcome MakeRepairFile(Services& ui, const std::string& path, FileFaults* faults,
                       const Reading& reading) {
  ui.Log("\r\n" + Tr("情報ファイル(*.zkc)を元に比較、修復ファイル(*.zkr)生成開始"));
  const std::string info_path = AbsolutePath(path);
  Folder folder =
      NamingFile(info_path, kReadFailedText, [&] { return Folder::Holding(info_path); });
  if (!AcceptRegularFile(ui, info_path)) return Outcome::Refused;
  InfoFileBytes info_bytes = NamingFile(info_path, kReadFailedText, [&] {
    File info_file = File::OpenRead(info_path, faults);
    return ReadInfoFileBytes(info_file);
  });
  const InfoFileRead read = ReadInfoFile(ui, info_bytes.bytes, info_bytes.length);
  if (!read.info) return read.outcome;
  const InfoFile& info = *read.info;
  // The bar showed the info file's check; a run that ends before the good
  // file's pass (a cancelled dialog, a refusal) must not look finished.
  ui.SetProgressPosition(0);

  // The good file, by the recorded name in the info file's folder.
  const std::string name = info.recorded.substr(0, info.recorded.find('\0'));
  const std::optional<LocatedFile> good_file =
      LocateRecordedFile(ui, std::move(folder), name, Tr("正常ファイルを指定してください"),
                         Tr("「{0}」が存在しません"));
  if (!good_file) return Outcome::Cancelled;
  if (!AcceptRegularFile(ui, good_file->folder, good_file->name)) return Outcome::Refused;
  // The repair file replaces any file of its name once complete; the good
  // file must not be that file, however it is reached.
  const std::string repair_path = ChangeFileExt(info_path, ".zkr");
  if (SameFile(good_file->folder, good_file->name, Folder(), repair_path)) {
    ui.Log(Tr("正常ファイルとして修復ファイル自身は使えません"));
    return Outcome::Refused;
  }

  // The place of the repair file is settled before the good file is read:
  // beside the info file, or where the user picks.
  std::string shown_path = repair_path;
  std::optional<OutputFile> repair;
  if (const std::optional<Outcome> ended = StartOutput(
          ui, repair, Folder::Holding(repair_path), ExtractFileName(repair_path), "*.zkr",
          {good_file->folder, good_file->name, TrLater("正常ファイル")}, shown_path, faults))
    return *ended;

  try {
    return WriteRepairFile(ui, *repair, info, *good_file, shown_path, faults, reading);
  } catch (const FileInUse&) {
    throw;  // a refusal of the good file, which names it
  } catch (const Error&) {
    repair.reset();
    ui.Log(OutputNotMadeText(shown_path));
    throw;
  }
}

}  // namespace zk
