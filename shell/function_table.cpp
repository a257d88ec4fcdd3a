#include "shell/function_table.h"

#include <algorithm>
#include <string>

#include "checksum/crc_width_option.h"
#include "crclist/crclist.h"
#include "crctag/name_crc_tags.h"
#include "crctag/tag_form_option.h"
#include "fileutil/fileutil.h"
#include "repair/repair.h"
#include "system/path.h"
#include "system/translate.h"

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
constexpr const OptionDeclaration* kTagOptions[] = {&kCrcWidthOption, &kTagFormOption};
constexpr const OptionDeclaration* kCutOptions[] = {&kCutSizeOption};
constexpr const OptionDeclaration* kDummyOptions[] = {&kDummyPrefixOption, &kDummyExtensionOption,
                                                      &kDummySizeUnitOption};
constexpr std::span<const OptionDeclaration* const> kNone;

constexpr auto kAny = FunctionRow::Files::Any;
constexpr auto kOne = FunctionRow::Files::One;
constexpr auto kOneOrMore = FunctionRow::Files::OneOrMore;

constexpr FunctionRow kRows[kFunctionCount] = {
    {"repair", TrLater("ZKZK"),
     TrLater("a file: write its info file (.zkc); an info file: write the\n"
             "repair file (.zkr) from the good copy; a repair file: repair\n"
             "the damaged file"),
     kOne, kNone, "txt", 2, false, RunBlockRepair},
    {"crc-list", TrLater("CRCの算出"),
     TrLater("list the CRC of every file (--crc), named by their path below\n"
             "the dropped folder (or the folder that holds them all);\n"
             "--save-log NAME.sfv saves a CRC-32 list as SFV"),
     kAny, kCrcWidthOptions, "crc", 1, true, ListCrc},
    {"crc-verify", TrLater("CRCの比較"),
     TrLater("verify files against saved CRC lists or SFV files, each in\n"
             "turn, then the total"),
     kOneOrMore, kNone, "txt", 2, false, VerifyCrcList},
    {"tag", TrLater("CRCをファイル名に付加"),
     TrLater("append the CRC to file names (--crc, --tag-form)"), kAny, kTagOptions, "txt", 2,
     false, TagNamesWithCrc},
    {"check-tags", TrLater("ファイル名のCRCを比較"), TrLater("compare the CRCs in file names"),
     kAny, kNone, "txt", 2, false, CheckNameCrcTags},
    {"untag", TrLater("ファイル名からCRCを削除"), TrLater("remove the CRC from file names"), kAny,
     kNone, "txt", 2, false, RemoveNameCrcTags},
    {"cut", TrLater("ファイルの末尾カット"), TrLater("cut --cut-kib KiB off the end of one file"),
     kOne, kCutOptions, "txt", 2, false, CutFileTail},
    // Written in half-width katakana, unlike the full-width "ファイル" of the
    // other items.
    {"dummy", TrLater("ダミーﾌｧｲﾙ作成"), TrLater("write dummy files (--prefix, --unit, --ext)"),
     kAny, kDummyOptions, "txt", 2, false, MakeDummyFiles},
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
