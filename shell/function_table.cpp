#include "shell/function_table.h"

#include <algorithm>
#include <string>

#include "checksum/crc_width_option.h"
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
Outcome RunBlockRepair(Services& ui, const Request& request) {
  const std::string& path = request.files.front();
  const std::string ext = ExtractFileExt(path);
  if (ext == ".zkc") return MakeRepairFile(ui, path, nullptr, request.reading);
  if (ext == ".zkr") return ApplyRepairFile(ui, path, nullptr, request.reading);
  return MakeInfoFile(ui, path, nullptr, request.reading);
}

constexpr const OptionDeclaration* kCrcWidthOptions[] = {&kCrcWidthOption};
constexpr const OptionDeclaration* kCutOptions[] = {&kCutSizeOption};
constexpr const OptionDeclaration* kDummyOptions[] = {&kDummyPrefixOption, &kDummyExtensionOption,
                                                      &kDummySizeUnitOption};
constexpr std::span<const OptionDeclaration* const> kNone;

constexpr FunctionRow kRows[kFunctionCount] = {
    {"repair", "ZKZK",
     "a file: write its info file (.zkc); an info file: write the\n"
     "repair file (.zkr) from the good copy; a repair file: repair\n"
     "the damaged file",
     true, kNone, "txt", 2, RunBlockRepair},
    {"crc-list", "CRCの算出", "list the CRC of every file (--crc)", false, kCrcWidthOptions, "crc",
     1, ListCrc},
    {"crc-verify", "CRCの比較", "verify files against a saved CRC list", true, kNone, "txt", 2,
     VerifyCrcList},
    {"tag", "CRCをファイル名に付加", "append the CRC to file names (--crc)", false,
     kCrcWidthOptions, "txt", 2, TagNamesWithCrc},
    {"check-tags", "ファイル名のCRCを比較", "compare the CRCs in file names", false, kNone, "txt",
     2, CheckNameCrcTags},
    {"untag", "ファイル名からCRCを削除", "remove the CRC from file names", false, kNone, "txt", 2,
     RemoveNameCrcTags},
    {"cut", "ファイルの末尾カット", "cut --cut-kib KiB off the end of one file", true, kCutOptions,
     "txt", 2, CutFileTail},
    // Written in half-width katakana, unlike the full-width "ファイル" of the
    // other items.
    {"dummy", "ダミーﾌｧｲﾙ作成", "write dummy files (--prefix, --unit, --ext)", false, kDummyOptions,
     "txt", 2, MakeDummyFiles},
};

}  // namespace

std::span<const FunctionRow> FunctionTable() { return kRows; }

std::vector<const OptionDeclaration*> AllOptions() {
  std::vector<const OptionDeclaration*> options;
  for (const FunctionRow& row : kRows)
    for (const OptionDeclaration* option : row.options)
      if (std::find(options.begin(), options.end(), option) == options.end())
        options.push_back(option);
  return options;
}

}  // namespace zk
