#pragma once

#include <optional>
#include <string>

namespace zk {

// The question the window asks before a repair file that a file manager
// opened patches a file: opening a file is no request to change another
// one. It names the file the repair would write (found in the repair
// file's folder by the name the repair file records) and the repair file.
// Nothing when there is nothing to ask: `repair_path` is no repair file
// that can be read, or names no file that is there; the repair then says
// why, or asks for the file in a dialog that a cancel declines, and
// writes nothing either way.
std::optional<std::string> PatchQuestionText(const std::string& repair_path);

}  // namespace zk
