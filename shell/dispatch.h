#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/services.h"
#include "shell/form_state.h"

namespace zk {

// The functions of the selector fsel, by index.
enum FselIndex {
  kFselZkzk = 0,
  kFselCrcList = 1,
  kFselCrcVerify = 2,
  kFselTag = 3,
  kFselCheckTags = 4,
  kFselUntag = 5,
  kFselCut = 6,
  kFselDummy = 7,
};
inline constexpr int kFselCount = 8;

// Log lines of the drop intake and the dispatch.
inline constexpr char kSeveralFilesText[] = "この処理は複数のファイルに対して行えません";
// A single-file function and a drop that collected nothing: FileList[0]
// would be a path of an earlier drop, so nothing runs.
inline constexpr char kNoFileText[] = "処理するファイルがありません";
// A function whose part of the program is not built yet.
inline constexpr char kNotAvailableText[] = "この機能はまだ使用できません";
// A drop collecting more than `max_files` files: FileCount is 16 bits wide,
// so such a drop is refused whole rather than cut short or wrapped.
std::string TooManyFilesText(std::size_t max_files = FormState::kMaxFiles);

// Adds `path` to form.FileList when it is a file, else walks it as a folder,
// depth first in listing order. Links to folders are not followed, so the
// walk always ends. Returns false once more than `max_files` files would be
// collected (the list then stops growing). `max_files` is at most
// FormState::kMaxFiles; tests lower it.
bool CollectPath(FormState& form, const std::string& path,
                 std::size_t max_files = FormState::kMaxFiles);

// Steps 2 to 4 of the drop intake: FileCount = 0, then CollectPath for every
// dropped path in order. False when the drop collects too many files.
bool CollectDrop(FormState& form, const std::vector<std::string>& paths,
                 std::size_t max_files = FormState::kMaxFiles);

// The dispatch by fsel index on what the drop collected. Exceptions of the
// functions travel on to the caller.
Outcome Dispatch(Services& ui, FormState& form, int fsel_index);

// A whole drop, as both front ends run it: collect `paths`, call
// `before_dispatch` (the window stops being a drop target and comes to the
// front), clear AbortFlag, then either log TooManyFilesText and refuse, or
// Dispatch. The caller becomes a drop target again however this returns,
// an exception included.
Outcome RunDrop(Services& ui, FormState& form, const std::vector<std::string>& paths,
                int fsel_index, const std::function<void()>& before_dispatch = {},
                std::size_t max_files = FormState::kMaxFiles);

}  // namespace zk
