#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/services.h"
#include "shell/drop_intake.h"
#include "shell/function_table.h"

namespace zk {

// Log lines of the dispatch.
inline constexpr char kSeveralFilesText[] = "この処理は複数のファイルに対して行えません";
// A single-file function and a drop that collected nothing: FileList[0]
// would be a path of an earlier drop, so nothing runs.
inline constexpr char kNoFileText[] = "処理するファイルがありません";

// The dispatch by fsel index on what the drop collected. Exceptions of the
// functions travel on to the caller.
Outcome Dispatch(Services& ui, Session& session, int fsel_index);

// A whole drop, as both front ends run it: collect `paths`, call
// `before_dispatch` (the window stops being a drop target and comes to the
// front), clear AbortFlag, then either log TooManyFilesText and refuse, or
// Dispatch. The caller becomes a drop target again however this returns,
// an exception included.
Outcome RunDrop(Services& ui, Session& session, const std::vector<std::string>& paths,
                int fsel_index, const std::function<void()>& before_dispatch = {},
                std::size_t max_files = DropList::kMaxFiles);

}  // namespace zk
