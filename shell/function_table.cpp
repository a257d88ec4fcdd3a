#include "shell/function_table.h"

#include <string>

#include "core/path.h"
#include "crclist/crclist.h"
#include "crctag/name_crc_tags.h"
#include "fileutil/fileutil.h"
#include "repair/repair.h"

namespace zk {

namespace {

// The step of the block repair follows from the dropped file's extension,
// compared byte for byte on the last path component only, so "x.ZKC" and
// "y.zkr/file" make an info file.
Outcome RunBlockRepair(Services& ui, Session& session) {
  // A copy: FileList may change while the function holds the path.
  const std::string path = session.drop.FileList[0];
  const std::string ext = ExtractFileExt(path);
  if (ext == ".zkc") return MakeRepairFile(ui, path);
  if (ext == ".zkr") return ApplyRepairFile(ui, path);
  return MakeInfoFile(ui, path);
}

// CRCset chooses the report: "16bit" lists CRC-16, any other item CRC-32.
Outcome RunListCrc(Services& ui, Session& session) {
  if (ui.SelectedCrcWidth() == CrcWidth::Crc16) return ListCrc16(ui, session.drop.Files());
  return ListCrc32(ui, session.drop.Files());
}

Outcome RunVerifyCrcList(Services& ui, Session& session) {
  const std::string path = session.drop.FileList[0];
  return VerifyCrcList(ui, path);
}

// The tag width is read once, before the question: it holds for the run.
Outcome RunTagNamesWithCrc(Services& ui, Session& session) {
  return TagNamesWithCrc(ui, session.drop.Files(), ui.SelectedCrcWidth());
}

Outcome RunCheckNameCrcTags(Services& ui, Session& session) {
  return CheckNameCrcTags(ui, session.drop.Files());
}

Outcome RunRemoveNameCrcTags(Services& ui, Session& session) {
  return RemoveNameCrcTags(ui, session.drop.Files());
}

Outcome RunCutFileTail(Services& ui, Session& session) {
  const std::string path = session.drop.FileList[0];
  return CutFileTail(ui, path);
}

Outcome RunMakeDummyFiles(Services& ui, Session& session) {
  return MakeDummyFiles(ui, session.drop.Files());
}

constexpr FunctionRow kRows[kFselCount] = {
    {"repair", "ZKZK",
     "a file: write its info file (.zkc); an info file: write the\n"
     "repair file (.zkr) from the good copy; a repair file: repair\n"
     "the damaged file",
     true, kNoOptions, "txt", 2, RunBlockRepair},
    {"crc-list", "CRCの算出", "list the CRC of every file (--crc)", false, kCrcWidthOption, "crc",
     1, RunListCrc},
    {"crc-verify", "CRCの比較", "verify files against a saved CRC list", true, kNoOptions, "txt", 2,
     RunVerifyCrcList},
    {"tag", "CRCをファイル名に付加", "append the CRC to file names (--crc)", false, kCrcWidthOption,
     "txt", 2, RunTagNamesWithCrc},
    {"check-tags", "ファイル名のCRCを比較", "compare the CRCs in file names", false, kNoOptions,
     "txt", 2, RunCheckNameCrcTags},
    {"untag", "ファイル名からCRCを削除", "remove the CRC from file names", false, kNoOptions, "txt",
     2, RunRemoveNameCrcTags},
    {"cut", "ファイルの末尾カット", "cut --cut-kib KiB off the end of one file", true,
     kCutSizeOption, "txt", 2, RunCutFileTail},
    // Written in half-width katakana, unlike the full-width "ファイル" of the
    // other items.
    {"dummy", "ダミーﾌｧｲﾙ作成", "write dummy files (--prefix, --unit, --ext)", false, kDummyOptions,
     "txt", 2, RunMakeDummyFiles},
};

}  // namespace

std::span<const FunctionRow> FunctionTable() { return kRows; }

}  // namespace zk
