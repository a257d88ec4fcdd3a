#include "shell/dispatch.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/file.h"
#include "core/path.h"
#include "repair/repair.h"

namespace zk {

namespace {

// Functions whose part of the program is not built yet. Each only says so,
// so that the selector's items exist and a drop on them is answered. A part
// that lands deletes its lines here and includes its own header; the table
// below keeps calling the same names.
Outcome NotAvailable(Services& ui) {
  ui.Log(kNotAvailableText);
  return Outcome::Refused;
}
Outcome ListCrc16(Services& ui, FormState&) { return NotAvailable(ui); }
Outcome ListCrc32(Services& ui, FormState&) { return NotAvailable(ui); }
Outcome VerifyCrcList(Services& ui, FormState&, const std::string&) { return NotAvailable(ui); }
Outcome TagNamesWithCrc(Services& ui, FormState&) { return NotAvailable(ui); }
Outcome CheckNameCrcTags(Services& ui, FormState&) { return NotAvailable(ui); }
Outcome RemoveNameCrcTags(Services& ui, FormState&) { return NotAvailable(ui); }
Outcome CutFileTail(Services& ui, FormState&) { return NotAvailable(ui); }
Outcome MakeDummyFiles(Services& ui, FormState&) { return NotAvailable(ui); }

// Index 0: the step of the block repair follows from the dropped file's
// extension, compared byte for byte on the last path component only, so
// "x.ZKC" and "y.zkr/file" make an info file.
Outcome RunBlockRepair(Services& ui, FormState& form) {
  // A copy: the functions may write FileList while they hold the path.
  const std::string path = form.FileList[0];
  const std::string ext = ExtractFileExt(path);
  if (ext == ".zkc") return MakeRepairFile(ui, form, path);
  if (ext == ".zkr") return ApplyRepairFile(ui, form, path);
  return MakeInfoFile(ui, form, path);
}

// Index 1: CRCset item 0 is "16bit"; any other item lists CRC-32. Read at
// the moment of the drop, as the control stands then.
Outcome RunCrcList(Services& ui, FormState& form) {
  return ui.CrcSetIndex() == 0 ? ListCrc16(ui, form) : ListCrc32(ui, form);
}

Outcome RunCrcVerify(Services& ui, FormState& form) {
  const std::string path = form.FileList[0];
  return VerifyCrcList(ui, form, path);
}

struct FselEntry {
  // Works on FileList[0] alone: refused unless the drop collected exactly
  // one file.
  bool single_file;
  Outcome (*run)(Services&, FormState&);
};

constexpr FselEntry kFselTable[kFselCount] = {
    {true, RunBlockRepair},      // kFselZkzk
    {false, RunCrcList},         // kFselCrcList
    {true, RunCrcVerify},        // kFselCrcVerify
    {false, TagNamesWithCrc},    // kFselTag
    {false, CheckNameCrcTags},   // kFselCheckTags
    {false, RemoveNameCrcTags},  // kFselUntag
    {true, CutFileTail},         // kFselCut
    {false, MakeDummyFiles},     // kFselDummy
};

}  // namespace

std::string TooManyFilesText(std::size_t max_files) {
  return "ファイルが多すぎます（" + std::to_string(max_files) + "個まで）";
}

bool CollectPath(FormState& form, const std::string& path, std::size_t max_files) {
  if (FileExists(path)) {
    if (form.FileCount >= std::min(max_files, FormState::kMaxFiles)) return false;
    form.FileList[form.FileCount] = path;
    ++form.FileCount;
    return true;
  }
  // Not a file: a folder, or nothing that can be listed, which adds nothing.
  std::optional<std::vector<FolderEntry>> entries = ListFolder(path);
  if (!entries) return true;
  std::string prefix = path;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (const FolderEntry& entry : *entries) {
    const std::string child = prefix + entry.name;
    // A link is collected only when it leads to a file. Following links to
    // folders could walk in a circle forever; the file system puts no
    // length limit on paths here that would end such a walk.
    if (entry.is_link && !FileExists(child)) continue;
    if (!CollectPath(form, child, max_files)) return false;
  }
  return true;
}

bool CollectDrop(FormState& form, const std::vector<std::string>& paths, std::size_t max_files) {
  form.FileCount = 0;
  for (const std::string& path : paths)
    if (!CollectPath(form, path, max_files)) return false;
  return true;
}

Outcome Dispatch(Services& ui, FormState& form, int fsel_index) {
  if (fsel_index < 0 || fsel_index >= static_cast<int>(std::size(kFselTable)))
    return Outcome::Refused;
  const FselEntry& entry = kFselTable[fsel_index];
  if (entry.single_file) {
    if (form.FileCount > 1) {
      ui.Log(kSeveralFilesText);
      return Outcome::Refused;
    }
    if (form.FileCount == 0) {
      ui.Log(kNoFileText);
      return Outcome::Refused;
    }
  }
  return entry.run(ui, form);
}

Outcome RunDrop(Services& ui, FormState& form, const std::vector<std::string>& paths,
                int fsel_index, const std::function<void()>& before_dispatch,
                std::size_t max_files) {
  const bool collected = CollectDrop(form, paths, max_files);
  if (before_dispatch) before_dispatch();
  ui.SetAbortFlag(0);
  if (!collected) {
    ui.Log(TooManyFilesText(max_files));
    return Outcome::Refused;
  }
  return Dispatch(ui, form, fsel_index);
}

}  // namespace zk
