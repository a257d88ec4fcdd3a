#include "shell/dispatch.h"

#include "core/messages.h"
#include "shell/base_folder.h"
#include "system/file.h"

namespace zk {

namespace {

RunResult Run(Services& ui, const Request& request, int function_index) {
  const std::span<const FunctionRow> table = FunctionTable();
  if (function_index < 0 || function_index >= static_cast<int>(table.size()))
    return {Outcome::Refused};
  const FunctionRow& row = table[static_cast<std::size_t>(function_index)];
  if (row.files == FunctionRow::Files::One && request.files.size() > 1) {
    ui.Log(Tr(kSeveralFilesText));
    return {Outcome::Refused};
  }
  if (row.files != FunctionRow::Files::Any && request.files.empty()) {
    ui.Log(Tr(kNoFileText));
    return {Outcome::Refused};
  }
  // A file that another run holds is refused where it is opened, before
  // anything of it is read or written: the run ends as a refusal, with the
  // line that names the file rather than an error box.
  try {
    return row.run(ui, request);
  } catch (const FileInUse& e) {
    ui.Log(e.what());
    return {Outcome::Refused};
  }
}

}  // namespace

RunResult Dispatch(Services& ui, const Request& request, int function_index) {
  if (request.left_out.empty()) return Run(ui, request, function_index);
  const std::span<const FunctionRow> table = FunctionTable();
  const bool named_by_result = function_index >= 0 &&
                               function_index < static_cast<int>(table.size()) &&
                               table[static_cast<std::size_t>(function_index)].names_left_out;
  // What the walk could not read is named by the box that ends the run;
  // a run that ends before its box (a refusal, a stop, an error) names it
  // at the end of its log here.
  RunResult result;
  // The list names them in its result; a list run that raised made none.
  const auto name_the_rest = [&] {
    if (!(named_by_result && result.list) && !ui.LeftOutNamed())
      for (const LeftOut& item : request.left_out) ui.Log(LeftOutText(item.path, item.reason));
  };
  // Handed over for this run alone, however it ends.
  struct Handover {
    Services& ui;
    ~Handover() { ui.SetLeftOutOfRun({}); }
  } handover{ui};
  if (!named_by_result) ui.SetLeftOutOfRun(request.left_out);
  try {
    result = Run(ui, request, function_index);
  } catch (...) {
    name_the_rest();
    throw;
  }
  name_the_rest();
  // Not every file there was read: the run cannot have been done whole.
  if (result.outcome == Outcome::Done || result.outcome == Outcome::Finding)
    result.outcome = Outcome::Failed;
  return result;
}

RunResult RunDrop(Services& ui, const std::vector<std::string>& paths, int function_index,
                  const OptionValues& options,
                  const std::function<void(const Request&)>& before_dispatch,
                  const Reading& reading) {
  Request request;
  const std::vector<std::string> items = NameableDropPaths(paths);
  const Collection collection = CollectDrop(ui, request.files, request.left_out, items);
  request.folder = BaseFolderOf(items);
  request.dropped = items;
  request.options = options;
  request.reading = reading;
  if (before_dispatch) before_dispatch(request);
  if (collection == Collection::Complete) return Dispatch(ui, request, function_index);
  // The log keeps what it held: nothing ran that would have cleared it.
  ui.Log(CollectionAbortedText());
  return {Outcome::Aborted};
}

}  // namespace zk
