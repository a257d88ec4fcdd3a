#pragma once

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

// Adds `path` to form.FileList when it is a file, else walks it as a folder,
// depth first in listing order. Links to folders are not followed, so the
// walk always ends. Returns false once more than FormState::kMaxFiles files
// would be collected (the list then stops growing).
bool CollectPath(FormState& form, const std::string& path);

// Steps 2 to 4 of the drop intake: FileCount = 0, then CollectPath for every
// dropped path in order. False when the drop collects too many files.
bool CollectDrop(FormState& form, const std::vector<std::string>& paths);

// The dispatch by fsel index on what the drop collected. Exceptions of the
// functions travel on to the caller.
Outcome Dispatch(Services& ui, FormState& form, int fsel_index);

}  // namespace zk
