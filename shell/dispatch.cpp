#include "shell/dispatch.h"

#include "core/file.h"
#include "core/path.h"

namespace zk {

Outcome Dispatch(Services& ui, const Request& request, int function_index) {
  const std::span<const FunctionRow> table = FunctionTable();
  if (function_index < 0 || function_index >= static_cast<int>(table.size()))
    return Outcome::Refused;
  const FunctionRow& row = table[static_cast<std::size_t>(function_index)];
  if (row.single_file) {
    if (request.files.size() > 1) {
      ui.Log(kSeveralFilesText);
      return Outcome::Refused;
    }
    if (request.files.empty()) {
      ui.Log(kNoFileText);
      return Outcome::Refused;
    }
  }
  // A file that another run holds is refused where it is opened, before
  // anything of it is read or written: the run ends as a refusal, with the
  // line that names the file rather than an error box.
  try {
    return row.run(ui, request);
  } catch (const FileInUse& e) {
    ui.Log(e.what());
    return Outcome::Refused;
  }
}

Outcome RunDrop(Services& ui, const std::vector<std::string>& paths, int function_index,
                const OptionValues& options,
                const std::function<void(const Request&)>& before_dispatch, std::size_t max_files,
                const Reading& reading) {
  Request request;
  const bool collected = CollectDrop(request.files, paths, max_files);
  if (!request.files.empty()) request.folder = ExtractFileDir(request.files.front());
  request.options = options;
  request.reading = reading;
  if (before_dispatch) before_dispatch(request);
  ui.SetAbortFlag(0);
  if (!collected) {
    ui.Log(TooManyFilesText(max_files));
    return Outcome::Refused;
  }
  return Dispatch(ui, request, function_index);
}

}  // namespace zk
