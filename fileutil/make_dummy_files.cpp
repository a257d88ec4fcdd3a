// Dummy files: a small placeholder beside each dropped file, named after the
// file and its size, so that a listing of the folder still tells what was
// there once the real files have gone elsewhere.

#include <cstdint>
#include <cstring>

#include "core/messages.h"
#include "core/text.h"
#include "fileutil/fileutil.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/log_name.h"
#include "system/output_file.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

constexpr std::size_t kDummySize = sizeof kDummyContent - 1;
static_assert(kDummySize == 100);

// The prefix and the extension are used as typed, but never as a path: a
// "/" would put the dummy file into another folder, and a zero byte would
// end the name early, both possibly onto a file of the user's.
constexpr const char* kBadNamingText =
    TrLater("先頭の文字列か拡張子に、ファイル名に使えない文字があります");

std::string ExistingFileText(const std::string& name) {
  return Fill(Tr("「{0}」と同じ名前のファイルがあるため、作成しませんでした"), {LogName(name)});
}

bool UsableInName(const std::string& text) {
  return text.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// Whether the open file is a dummy file: exactly the 100 bytes every dummy
// holds. The content, not the name, is the mark: a name is made from
// options the user changes between drops (and a file of the user's may
// look like one), while no other program writes this line, and it is the
// same mark that lets a dummy be replaced.
bool IsDummy(File& file) {
  if (file.Size() != static_cast<std::int64_t>(kDummySize)) return false;
  char bytes[kDummySize];
  return file.ReadSome(bytes, sizeof bytes) == kDummySize &&
         std::memcmp(bytes, kDummyContent, kDummySize) == 0;
}

// What stands under the name a dummy file is about to take. Only an earlier
// dummy file (a plain file holding exactly the dummy content) is replaced;
// any other file of that name is the user's, and a folder or a link is
// never written over either.
enum class Occupant { Nothing, Dummy, Other };

Occupant OccupantOf(const std::string& path) {
  const FileStatus status = StatusOf(path, Links::DoNotFollow);
  // Errors other than a missing name surface when the file is created.
  if (status.kind == FileStatus::Kind::Missing || status.kind == FileStatus::Kind::Unreadable)
    return Occupant::Nothing;
  if (status.kind != FileStatus::Kind::RegularFile ||
      status.size != static_cast<std::int64_t>(kDummySize))
    return Occupant::Other;
  try {
    File existing = File::OpenRead(path);
    return IsDummy(existing) ? Occupant::Dummy : Occupant::Other;
  } catch (const Error&) {
    return Occupant::Other;  // unreadable: not known to be a dummy
  }
}

// The size in the unit, with a comma every three digits; the divisions drop
// the remainder.
std::string SizeInUnit(std::uint64_t size, SizeUnit unit) {
  switch (unit) {
    case SizeUnit::KB:
      return SizeText(size / 1024) + "KB";
    case SizeUnit::MB:
      return SizeText(size / 1048576) + "MB";
    case SizeUnit::Byte:
      break;
  }
  return SizeText(size);
}

// prefix + file name + " (" + size in the unit + ")" + extension, with no
// separator of its own.
std::string DummyFileName(const DummyNaming& naming, const std::string& file_name,
                          std::uint64_t size) {
  return naming.prefix + file_name + " (" + SizeInUnit(size, naming.unit) + ")" + naming.extension;
}

std::string DummyFailedText(const std::string& path, const std::string& reason) {
  return Fill(Tr("「{0}」のダミーファイルを作成できませんでした"), {LogName(path)}) +
         ReasonText(reason);
}

// The dummy file of one dropped file, logged. Refused when a file of the
// user's holds its name. Nothing is made of a dummy file (a folder dropped
// again brings the dummies of the first drop along): `passed_over` counts
// them. Errors raise.
Outcome MakeDummyFile(Services& ui, const std::string& path, const DummyNaming& naming,
                      std::uint64_t& passed_over) {
  // A dummy file goes into the dropped file's folder: the path's folder
  // part, or the current folder for a bare name.
  const std::string folder = ExtractFileDir(path);
  File dropped = File::OpenRead(path);
  if (IsDummy(dropped)) {
    ++passed_over;
    return Outcome::Done;
  }
  const std::string name =
      DummyFileName(naming, ExtractFileName(path), static_cast<std::uint64_t>(dropped.Size()));
  const std::string dummy_path = folder + name;

  const bool kept = OccupantOf(dummy_path) == Occupant::Other;
  if (!kept) {
    OutputFile dummy(dummy_path);
    dummy.file().Write(kDummyContent, kDummySize);
    dummy.Commit();
  }
  dropped.Close();
  if (kept) {
    ui.Log(ExistingFileText(name));
    return Outcome::Refused;
  }
  ui.Log(LogName(name));
  return Outcome::Done;
}

}  // namespace

Outcome MakeDummyFiles(Services& ui, std::span<const std::string> files,
                       const DummyNaming& naming) {
  ui.SetProgressMax(static_cast<std::int64_t>(files.size()));
  ui.SetProgressPosition(0);
  ui.ClearLog();
  if (!UsableInName(naming.prefix) || !UsableInName(naming.extension)) {
    ui.Log(Tr(kBadNamingText));
    return Outcome::Refused;
  }

  Outcome outcome = Outcome::Done;
  std::int64_t done = 0;
  // The files whose dummy an error kept from being made.
  std::uint64_t failed = 0;
  std::uint64_t passed_over = 0;
  for (const std::string& path : files) {
    // Each dummy is flushed to the disk, so a long drop takes a while: the
    // abort button is looked at before every file.
    if (!ui.GoOn()) {
      ui.Log(Tr(kCancelledText));
      return Outcome::Aborted;
    }
    try {
      outcome = Combined(outcome, MakeDummyFile(ui, path, naming, passed_over));
    } catch (const Error& e) {
      // No dummy for this file, nothing partial left behind; the others
      // still get theirs.
      ui.Log(DummyFailedText(path, e.what()));
      outcome = Combined(outcome, Outcome::Failed);
      ++failed;
    }
    ui.SetProgressPosition(++done);
  }

  if (passed_over > 0)
    ui.Log(Fill(Tr("ドロップしたダミーファイル{0}個は対象外にしました"), {SizeText(passed_over)}));
  ui.Log(Tr(kDummyFinishedText));
  // A run that made every dummy ends without a box; one that an error kept
  // from some says how many.
  if (failed > 0)
    ui.MessageDlg(FailedFilesText(files.size(), failed), MsgKind::Warning, MsgButtons::Ok);
  return outcome;
}

Outcome MakeDummyFiles(Services& ui, const Request& request) {
  const OptionValues& options = request.options;
  return MakeDummyFiles(ui, request.files,
                        {.prefix = options.Get(kDummyPrefixOption),
                         .extension = options.Get(kDummyExtensionOption),
                         .unit = options.Get(kDummySizeUnitOption)});
}

}  // namespace zk
