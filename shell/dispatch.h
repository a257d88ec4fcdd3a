#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/option.h"
#include "core/request.h"
#include "core/services.h"
#include "shell/drop_intake.h"
#include "shell/function_table.h"

namespace zk {

// Log lines of the dispatch.
inline constexpr char kSeveralFilesText[] = "この処理は複数のファイルに対して行えません";
// A single-file function and a drop that collected nothing.
inline constexpr char kNoFileText[] = "処理するファイルがありません";

// Runs the function at `function_index` of the function table on the
// request. A file that another run holds (FileInUse) ends the run as a
// refusal, its text logged; other exceptions of the functions travel on to
// the caller.
Outcome Dispatch(Services& ui, const Request& request, int function_index);

// A whole drop, as both front ends run it: collect `paths` into a request
// with `options` and `reading`, call `before_dispatch` with it (the window
// stops being a drop target, comes to the front and notes the request's
// folder), clear the abort flag, then either log TooManyFilesText and
// refuse, or Dispatch. The caller becomes a drop target again however this
// returns, an exception included.
Outcome RunDrop(Services& ui, const std::vector<std::string>& paths, int function_index,
                const OptionValues& options,
                const std::function<void(const Request&)>& before_dispatch = {},
                std::size_t max_files = kMaxDropFiles, const Reading& reading = {});

}  // namespace zk
