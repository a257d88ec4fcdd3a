#include "core/logfile.h"

#include <optional>

#include "core/text.h"
#include "system/output_file.h"

namespace zk {

void SaveLogFile(const std::string& path, const std::vector<std::string>& lines,
                 FileFaults* faults) {
  // CP932 keeps the file readable by Windows peers; a log holding a
  // character that CP932 lacks, or one that CP932 would give back as
  // another (a list read back must name the same files), is kept whole in
  // UTF-8 instead.
  std::string text;
  bool all_cp932 = true;
  for (const std::string& line : lines) {
    std::optional<std::string> encoded = Utf8ToCp932Exactly(line);
    if (!encoded) {
      all_cp932 = false;
      break;
    }
    text += *encoded;
    text += "\r\n";
  }
  if (!all_cp932) {
    text.clear();
    for (const std::string& line : lines) text += line + "\r\n";
  }
  // The older file of that name stays whole until the new one is complete.
  OutputFile file(path, faults);
  file.file().Write(text.data(), text.size());
  file.Commit();
}

}  // namespace zk
