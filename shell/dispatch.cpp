#include "shell/dispatch.h"

namespace zk {

Outcome Dispatch(Services& ui, Session& session, int fsel_index) {
  const std::span<const FunctionRow> table = FunctionTable();
  if (fsel_index < 0 || fsel_index >= static_cast<int>(table.size())) return Outcome::Refused;
  const FunctionRow& row = table[static_cast<std::size_t>(fsel_index)];
  if (row.single_file) {
    if (session.drop.FileCount > 1) {
      ui.Log(kSeveralFilesText);
      return Outcome::Refused;
    }
    if (session.drop.FileCount == 0) {
      ui.Log(kNoFileText);
      return Outcome::Refused;
    }
  }
  return row.run(ui, session);
}

Outcome RunDrop(Services& ui, Session& session, const std::vector<std::string>& paths,
                int fsel_index, const std::function<void()>& before_dispatch,
                std::size_t max_files) {
  const bool collected = CollectDrop(session.drop, paths, max_files);
  if (before_dispatch) before_dispatch();
  ui.SetAbortFlag(0);
  if (!collected) {
    ui.Log(TooManyFilesText(max_files));
    return Outcome::Refused;
  }
  return Dispatch(ui, session, fsel_index);
}

}  // namespace zk
