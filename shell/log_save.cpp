#include "shell/log_save.h"

#include <cctype>
#include <ctime>

#include "core/logfile.h"
#include "crclist/crc_list_reader.h"
#include "crclist/sfv.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "system/local_time.h"
#include "system/output_file.h"
#include "system/path.h"
#include "system/translate.h"

namespace zk {

namespace {

// The list in columns that the log's lines make, if any.
std::optional<CrcList> ListOfLog(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::optional<CrcList> list = ReadCrcList(text);
  if (list && list->form != CrcList::Form::Columns) return std::nullopt;
  return list;
}

}  // namespace

bool IsSfvName(const std::string& path) {
  std::string ext = ExtractFileExt(path);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".sfv";
}

bool HoldsCrcList(const std::vector<std::string>& lines) { return ListOfLog(lines).has_value(); }

std::optional<std::string> SfvRefusal(const std::vector<std::string>& lines) {
  const std::optional<CrcList> list = ListOfLog(lines);
  if (!list) return Tr("SFVとして保存できるのは、CRCの算出で作ったCRCリストだけです");
  if (list->width != CrcWidth::Crc32)
    return Tr("16bitのCRCリストはSFVとして保存できません。SFVには32bitのCRCが必要です");
  return std::nullopt;
}

void SaveLog(const std::string& path, const std::vector<std::string>& lines) {
  if (!IsSfvName(path)) {
    SaveLogFile(path, lines);
    return;
  }
  if (std::optional<std::string> refusal = SfvRefusal(lines)) throw Error(*refusal);
  const std::time_t now = std::time(nullptr);
  const std::string text = SfvText(*ListOfLog(lines), LocalTime(now));
  // The older file of that name stays whole until the new one is complete.
  OutputFile file(path);
  file.file().Write(text.data(), text.size());
  file.Commit();
}

bool LiesOutside(const std::string& path, const std::string& base_folder) {
  const std::string folder = ExtractFileDir(path);
  return !SameFile(folder.empty() ? "." : folder, base_folder.empty() ? "." : base_folder);
}

}  // namespace zk
