/*
 * Binds the program's functions to a constant table that the dispatch, the window and the command
 * line read instead of naming functions themselves. A request reaches a function through its row:
 * Dispatch takes the row by index, checks the number of files against it and calls its runner.
 * Some runners are the functions themselves, which yield an outcome alone; the small adapters here
 * pick a repair step or pack result values into a RunResult. The lookups by name and the list of
 * options are derived from the same rows on each call, so they follow a changed row without
 * further edits.
 */
#include "shell/function_table.h"

#include <algorithm>
#include <string>
#include <utility>

#include "checksum/algorithm_option.h"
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
  // Needs at least one file. The row's Files::One has Dispatch refuse an empty request or one of
  // several files before this runs; a direct call would bypass that check.
  const std::string& path = request.files.front();
  const std::string ext = ExtractFileExt(path);
  if (ext == ".zkc") return MakeRepairFile(ui, path, nullptr, request.reading);
  if (ext == ".zkr") return ApplyRepairFile(ui, path, nullptr, request.reading);
  return MakeInfoFile(ui, path, nullptr, request.reading);
}

// The CRC list, its verification and the tag check yield their results.
RunResult RunListCrc(Services& ui, const Request& request) {
  CrcList list = MakeCrcList(ui, request);
  // Read before the list is moved into the result below. The filled list also tells Dispatch that
  // the left-out items are already named, so it does not log them again.
  const Outcome outcome = OutcomeOf(list);
  return {outcome, std::move(list)};
}

// The result is filled by position: the list comes second, the verification third and the tag
// check fourth, so a nullopt holds the place of each value that this run does not make.
RunResult RunVerifyCrcLists(Services& ui, const Request& request) {
  Verification verification = CheckCrcLists(ui, request);
  const Outcome outcome = OutcomeOf(verification);
  return {outcome, std::nullopt, std::move(verification)};
}

RunResult RunCheckNameCrcTags(Services& ui, const Request& request) {
  TagCheck check = CheckNameCrcTags(ui, request);
  const Outcome outcome = check.outcome;
  return {outcome, std::nullopt, std::nullopt, std::move(check)};
}

// The rows keep only spans over these arrays, so the arrays must live as long as the table. They
// hold addresses of the declarations, by which AllOptions recognises an option it has already
// taken.
constexpr const OptionDeclaration* kListOptions[] = {&kAlgorithmOption};
constexpr const OptionDeclaration* kTagOptions[] = {&kCrcWidthOption, &kTagFormOption};
constexpr const OptionDeclaration* kCutOptions[] = {&kCutSizeOption};
constexpr const OptionDeclaration* kDummyOptions[] = {&kDummyPrefixOption, &kDummyExtensionOption,
                                                      &kDummySizeUnitOption};

// The order must match FunctionIndex, since a function's index is its position here. A missing row
// does not compile, because RunFunction has no default constructor, nor does a ninth; two swapped
// rows do compile and would silently run the wrong function.
constexpr FunctionRow kRows[kFunctionCount] = {
    {.cli_name = "repair",
     .item_text = TrLater("ZKZK"),
     .cli_help = TrLater("a file: write its info file (.zkc); an info file: write the\n"
                         "repair file (.zkr) from the good copy; a repair file: repair\n"
                         "the damaged file"),
     .files = FunctionRow::Files::One,
     .run = RunBlockRepair},
    {.cli_name = "crc-list",
     .item_text = TrLater("CRCの算出"),
     .cli_help = TrLater("list the checksum of every file (--algorithm; a CRC by default),\n"
                         "named by their path below the dropped folder (or the folder\n"
                         "that holds them all); --save-log saves the list by its name:\n"
                         "NAME.sfv an SFV (CRC-32), NAME.sha256, SHA256SUMS, ... the\n"
                         "lines of checksum files (--save-form bsd: their BSD form)"),
     .files = FunctionRow::Files::Any,
     .options = kListOptions,
     .save_suffix = "crc",
     .save_filter_index = 1,
     .saves_sfv = true,
     .names_left_out = true,
     .run = RunListCrc},
    {.cli_name = "crc-verify",
     .item_text = TrLater("CRCの比較"),
     .cli_help = TrLater("verify files against saved lists (CRC lists, SFV, the GNU and\n"
                         "BSD lines of checksum files), each in turn, then the total; a\n"
                         "folder: every list below it, then the files no list covers;\n"
                         "a file that is no list: against the lists beside it that\n"
                         "name it, else against --expect"),
     .files = FunctionRow::Files::OneOrMore,
     .run = RunVerifyCrcLists},
    {.cli_name = "tag",
     .item_text = TrLater("CRCをファイル名に付加"),
     .cli_help = TrLater("append the CRC to file names (--crc, --tag-form)"),
     .files = FunctionRow::Files::Any,
     .options = kTagOptions,
     .run = TagNamesWithCrc},
    {.cli_name = "check-tags",
     .item_text = TrLater("ファイル名のCRCを比較"),
     .cli_help = TrLater("compare the CRCs in file names"),
     .files = FunctionRow::Files::Any,
     .run = RunCheckNameCrcTags},
    {.cli_name = "untag",
     .item_text = TrLater("ファイル名からCRCを削除"),
     .cli_help = TrLater("remove the CRC from file names"),
     .files = FunctionRow::Files::Any,
     .run = RemoveNameCrcTags},
    {.cli_name = "cut",
     .item_text = TrLater("ファイルの末尾カット"),
     .cli_help = TrLater("cut --cut-kib KiB off the end of one file"),
     .files = FunctionRow::Files::One,
     .options = kCutOptions,
     .run = CutFileTail},
    // Written in half-width katakana, unlike the full-width "ファイル" of the
    // other items.
    {.cli_name = "dummy",
     .item_text = TrLater("ダミーﾌｧｲﾙ作成"),
     .cli_help = TrLater("write dummy files (--prefix, --unit, --ext)"),
     .files = FunctionRow::Files::Any,
     .options = kDummyOptions,
     .run = MakeDummyFiles},
};

}  // namespace

std::span<const FunctionRow> FunctionTable() { return kRows; }

std::map<std::string, int> FunctionNames() {
  std::map<std::string, int> names;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // Row 1 is entered as "crc-list" and as "1", both giving 1. Assignment lets a later row
    // replace an equal key, so a cli_name must be unique and must not be a bare row number.
    names[kRows[i].cli_name] = static_cast<int>(i);
    names[std::to_string(i)] = static_cast<int>(i);
  }
  return names;
}

std::optional<int> FunctionIndexByName(std::string_view name) {
  const std::map<std::string, int> names = FunctionNames();
  // The match is exact: "3" and "tag" both give 3, while "03" and "Tag" give nothing.
  const auto found = names.find(std::string(name));
  if (found == names.end()) return std::nullopt;
  return found->second;
}

std::vector<const OptionDeclaration*> AllOptions() {
  std::vector<const OptionDeclaration*> options;
  // An option shared by several rows keeps the place of its first row. As the table stands, the
  // result starts with kAlgorithmOption and ends with kDummySizeUnitOption.
  for (const FunctionRow& row : kRows)
    for (const OptionDeclaration* option : row.options)
      if (std::find(options.begin(), options.end(), option) == options.end())
        options.push_back(option);
  return options;
}

}  // namespace zk
