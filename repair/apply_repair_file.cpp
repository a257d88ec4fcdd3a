// Step 3 of the block repair, back on the damaged side: applying the repair
// file and verifying the result against the good side's whole-file CRC.
//
// The repair file comes from another party, so nothing in it is trusted:
// the recorded name is used only as a bare name, the records must have the
// layout that step 2 writes, and the file that the records would make must
// have the good side's whole-file CRC, all before the first byte of the
// damaged file is written. A repair file that fails any of this leaves the
// damaged file untouched. The writes are absolute, so a run that is
// stopped, killed or hits a full disk halfway is finished by running the
// same repair file again.
//
// The damaged file is opened once, for writing, which locks it against
// every other run (system/file.h) from before the check until after the
// verification: no other run patches it meanwhile, nor describes it half
// patched, and the check's CRCs of the bytes that no record covers still
// hold when the verification uses them.

#include <optional>
#include <vector>

#include "checksum/file_pass.h"
#include "core/messages.h"
#include "core/read_buffer.h"
#include "core/text.h"
#include "repair/formats.h"
#include "repair/patched_crc.h"
#include "repair/recorded_name.h"
#include "repair/repair.h"
#include "repair/repair_file.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/translate.h"

namespace zk {

namespace {

using namespace zk::format;
using namespace zk::repair;

constexpr const char* kDamagedText = TrLater("修復ファイルが破損しています");
constexpr const char* kAbortedText = TrLater("中止しました。");
constexpr const char* kFailedBoxText = TrLater("修復できませんでした");
// What the log says of the damaged file when an error ends the step after
// the first write: the writes are absolute, so the same repair file run
// again finishes the repair, and verifies it.
constexpr const char* kUnfinishedText =
    TrLater("「{0}」の修復は終わっていません。同じ修復ファイルでもう一度修復してください");

// The files of the step, for the errors: every error names the file it
// came from, the repair file (only read) or the damaged file (read and
// written), and the log says what the damaged file was left as.
struct StepFiles {
  std::string repair_path;
  std::string damaged_path = {};  // as the user knows it: found or chosen
  // The first byte of the damaged file has been written.
  bool writing = false;

  template <typename Work>
  decltype(auto) Repair(Work&& work) const {
    return NamingFile(repair_path, kReadFailedText, std::forward<Work>(work));
  }
  template <typename Work>
  decltype(auto) DamagedRead(Work&& work) const {
    return NamingFile(damaged_path, kReadFailedText, std::forward<Work>(work));
  }
  template <typename Work>
  decltype(auto) DamagedWrite(Work&& work) const {
    return NamingFile(damaged_path, kWriteFailedText, std::forward<Work>(work));
  }
};

// The step from the damaged file's open on: the checks, the patching and
// the verification, as ApplyRepairFile describes them.
Outcome Patch(Services& ui, File& repair, RepairFileReader& reader, const RepairHead& head,
              const LocatedFile& damaged_file, StepFiles& files, FileFaults* faults,
              const Reading& reading) {
  File damaged = files.DamagedWrite(
      [&] { return File::OpenReadWrite(damaged_file.folder, damaged_file.name, faults); });
  ui.SetFileAtHand(damaged_file.folder.PathOf(damaged_file.name));
  const auto damaged_size =
      static_cast<std::uint64_t>(files.DamagedRead([&] { return damaged.Size(); }));
  if (damaged_size > MaxDataSize(head.wide)) {
    ui.Log(Tr(head.wide ? kTooLarge64Text : kTooLargeText));
    return Outcome::Refused;
  }
  // A size other than S is taken only when the records grow the file past
  // it, which needs the last record's head.
  if (damaged_size != head.size) {
    const RecordHead last = files.Repair(
        [&] { return reader.HoldsLastRecordHead() ? reader.LastRecordHead() : RecordHead{}; });
    if (!SizeFits(damaged_size, head.size, last.offset + last.length)) {
      ui.Log(Tr("ファイルサイズが一致しません"));
      return Outcome::Refused;
    }
  }

  // The repair file ends with the last record's data, then maybe the
  // self-CRC; any other length is damage.
  const auto damaged_repair_file = [&] {
    ui.Log(Tr(kDamagedText));
    ui.MessageDlg(Tr(kDamagedText), MsgKind::Warning, MsgButtons::Ok);
    return Outcome::Refused;
  };
  if (!reader.HoldsLastRecordHead()) return damaged_repair_file();
  const Seal seal = files.Repair([&] { return reader.ReadSeal(); });
  if (seal == Seal::Broken) return damaged_repair_file();
  if (seal == Seal::SelfCrc) {
    const std::uint32_t stored_crc = files.Repair([&] { return reader.ReadSelfCrc(); });
    ui.SetProgressPosition(0);
    ui.SetProgressMax(static_cast<std::int64_t>(reader.SealedLength() / 100));
    const std::uint32_t crc = files.Repair([&] { return reader.SumSealed(ui, reading); });
    // A pass cut short by the abort button proves nothing about the file.
    if (ui.AbortFlag()) {
      ui.Log(Tr(kAbortedText));
      return Outcome::Aborted;
    }
    if (crc != stored_crc) return damaged_repair_file();
  }
  const std::vector<RecordHead> heads = files.Repair([&] { return reader.ReadRecordHeads(); });
  const std::optional<std::uint64_t> patched_size = PatchedSize(heads, head.size, head.wide);
  if (!patched_size) return damaged_repair_file();

  // The file as the records would make it, before anything is written.
  // Both files are read at given offsets, so that several threads may read
  // them at once.
  const PatchSource source{
      [&](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        files.DamagedRead([&] { damaged.ReadAt(static_cast<std::int64_t>(offset), out, n); });
      },
      [&](std::size_t r, std::uint32_t within, std::uint8_t* out, std::size_t n) {
        files.Repair([&] {
          repair.ReadAt(static_cast<std::int64_t>(RecordDataPosition(r) + within), out, n);
        });
      }};
  ui.SetProgressPosition(0);
  ui.SetProgressMax(static_cast<std::int64_t>(*patched_size / 100));
  const unsigned threads =
      PassesInParallel(reading, damaged, static_cast<std::int64_t>(*patched_size))
          ? ReadingThreads(reading)
          : 1;
  const PatchedFile patched =
      PatchedCrc(ui, head.width, heads, damaged_size, *patched_size, source, threads);
  if (ui.AbortFlag()) {
    ui.Log(Tr(kAbortedText));
    return Outcome::Aborted;
  }
  if (patched.crc != head.whole_crc) {
    ui.Log(TrLines("修復ファイルがこのファイルに合いません\nファイルは変更していません"));
    ui.MessageDlg(Tr(kFailedBoxText), MsgKind::Warning, MsgButtons::Ok);
    return Outcome::Refused;
  }

  // Patching: one record at a time through one block-sized buffer.
  ui.SetProgressPosition(0);
  ui.SetProgressMax(head.last);
  ui.SetProgressCountsItems();
  const ReadBuffer data = MakeReadBuffer(kMaxRecordLength);
  for (std::uint64_t r = 0; r <= head.last; ++r) {
    const RecordHead& record = heads[r];
    files.Repair([&] {
      repair.Seek(static_cast<std::int64_t>(RecordDataPosition(r)));
      repair.Read(data.get(), record.length);
    });
    ui.Log(Fill(Tr("アドレス{0}から{1}byteの修復を行います"),
                {HexText(record.offset, 8), std::to_string(record.length)}));
    // A record beyond the end grows the file: the good copy was longer.
    files.writing = true;
    files.DamagedWrite([&] {
      damaged.Seek(static_cast<std::int64_t>(record.offset));
      damaged.Write(data.get(), record.length);
    });
    ui.SetProgressPosition(static_cast<std::int64_t>(r));
    if (!ui.GoOn()) break;
  }
  // What was written is on the disk before the run says anything about it.
  files.DamagedWrite([&] { damaged.Sync(); });
  files.Repair([&] { repair.Close(); });
  if (ui.AbortFlag()) {
    ui.Log(Tr(kAbortedText));
    return Outcome::Aborted;
  }
  ui.Log(Tr("修復完了"));
  ui.Log(Tr("修復後のファイルの正当性を調査開始"));

  // Verification of the repaired file as it is on the disk now, through
  // the descriptor that holds the lock. The bytes that no record covers
  // were summed by the check before writing, and no other run can have
  // written them since, so only the records' blocks are read back; their
  // CRCs and those of the untouched stretches make the whole file's.
  const auto repaired_size =
      static_cast<std::uint64_t>(files.DamagedRead([&] { return damaged.Size(); }));
  std::uint64_t written = 0;
  for (const Piece& piece : patched.pieces)
    if (piece.written) written += piece.length;
  ui.SetProgressPosition(0);
  ui.SetProgressMax(static_cast<std::int64_t>(written / 100));
  const std::uint32_t crc = WrittenCrc(
      ui, head.width, patched.pieces, [&](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        files.DamagedRead([&] { damaged.ReadAt(static_cast<std::int64_t>(offset), out, n); });
      });
  if (ui.AbortFlag()) {
    files.DamagedWrite([&] { damaged.Close(); });
    ui.Log(Tr(kAbortedText));
    return Outcome::Aborted;
  }
  // A file that another program grew or cut meanwhile is not the file the
  // pieces describe.
  const bool matches = repaired_size == *patched_size && crc == head.whole_crc;
  Outcome outcome = Outcome::Done;
  if (matches) {
    ui.Log(TrLines("修復後のファイルは正常側と一致しました\n正常に修復できました"));
    ui.MessageDlg(Tr(kCompletedBoxText), MsgKind::Information, MsgButtons::Ok);
  } else {
    ui.Log(head.width == CrcWidth::Crc32
               ? TrLines("正常に修復できていません\n修復ファイルが破損していたかZKZKのバグです")
               : TrLines("修復後のファイルが正常側と一致しませんでした\n"
                         "修復ファイルが破損していたかZKZKのバグです"));
    ui.MessageDlg(Tr(kFailedBoxText), MsgKind::Warning, MsgButtons::Ok);
    outcome = Outcome::Finding;
  }
  ui.SetProgressPosition(ui.ProgressMax());
  files.DamagedWrite([&] { damaged.Close(); });
  return outcome;
}

}  // namespace

Outcome ApplyRepairFile(Services& ui, const std::string& path, FileFaults* faults,
                        const Reading& reading) {
  ui.Log(Tr("修復ファイル(*.zkr)を元にファイルの修復を開始"));
  StepFiles files{AbsolutePath(path)};
  const std::string& repair_path = files.repair_path;
  Folder folder = files.Repair([&] { return Folder::Holding(repair_path); });
  if (!AcceptRegularFile(ui, repair_path)) return Outcome::Refused;
  File repair = files.Repair([&] { return File::OpenRead(repair_path, faults); });
  RepairFileReader reader = files.Repair([&] { return RepairFileReader(repair); });

  const std::optional<RepairHead> read = files.Repair([&] { return reader.ReadHead(); });
  if (!read) {
    ui.Log(Tr("修復ファイルではありません"));
    return Outcome::Refused;
  }
  const RepairHead& head = *read;
  ui.Log(Fill(Tr("{0}箇所の修復を行います"), {std::to_string(std::uint64_t{head.last} + 1)}));

  // The damaged file, by the recorded name in the repair file's folder.
  const std::optional<LocatedFile> damaged_file = LocateRecordedFile(
      ui, std::move(folder), head.recorded, Tr("修復したいファイルを指定してください"),
      Tr("ファイル「{0}」が存在しません"));
  if (!damaged_file) return Outcome::Cancelled;
  if (!AcceptRegularFile(ui, damaged_file->folder, damaged_file->name)) return Outcome::Refused;
  if (SameFile(damaged_file->folder, damaged_file->name, Folder(), repair_path)) {
    ui.Log(Tr("修復ファイル自身は修復できません"));
    return Outcome::Refused;
  }

  files.damaged_path = damaged_file->folder.PathOf(damaged_file->name);
  try {
    return Patch(ui, repair, reader, head, *damaged_file, files, faults, reading);
  } catch (const FileInUse&) {
    throw;  // a refusal: nothing of the file was read or written
  } catch (const Error&) {
    // The error names its file; the log says what became of the damaged one.
    ui.Log(
        Fill(Tr(files.writing ? kUnfinishedText : kUnchangedText), {LogName(files.damaged_path)}));
    throw;
  }
}

}  // namespace zk
