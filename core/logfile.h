#pragma once

#include <string>
#include <vector>

#include "system/file.h"

namespace zk {

// Saves log lines as a text file for Windows peers: every line followed by
// CR LF, in CP932 when every line has a CP932 form, else in UTF-8. An
// existing file is replaced without asking. The file writes through
// `faults` when given (File's test seam).
void SaveLogFile(const std::string& path, const std::vector<std::string>& lines,
                 FileFaults* faults = nullptr);

}  // namespace zk
