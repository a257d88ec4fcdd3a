#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/option.h"
#include "core/request.h"
#include "core/services.h"
#include "shell/drop_intake.h"
#include "shell/function_table.h"
#include "shell/run_result.h"
#include "system/translate.h"

namespace zk {

// Log lines of the dispatch, marked for the catalogs.
inline constexpr const char* kSeveralFilesText =
    TrLater("この処理は複数のファイルに対して行えません");
// A function that needs a file and a drop that collected nothing.
inline constexpr const char* kNoFileText = TrLater("処理するファイルがありません");

// Runs the function at `function_index` of the function table on the
// request: its outcome, with its result values. A file that another run
// holds (FileInUse) ends the run as a refusal, its text logged; other
// exceptions of the functions travel on to the caller.
RunResult Dispatch(Services& ui, const Request& request, int function_index);

// A whole drop, as both front ends run it: collect `paths` into a request with `options` and
// `reading` (CollectDrop, which the abort button stops) and the drop's base folder (BaseFolderOf,
// the paths taken as NameableDropPaths gives them), call `before_dispatch` with it (the window
// notes the request's folder), then Dispatch; or, when the collection was aborted, log
// CollectionAbortedText and run nothing (Aborted). The run's result, or
// the outcome alone when nothing ran. The caller stops being a drop target
// before this and becomes one again however this returns, an exception
// included. The caller clears the stop token before it hands the drop over
// (so that a stop asked for from then on is kept, whichever thread runs
// this).
RunResult RunDrop(Services& ui, const std::vector<std::string>& paths, int function_index,
                  const OptionValues& options,
                  const std::function<void(const Request&)>& before_dispatch = {},
                  const Reading& reading = {});

}  // namespace zk
