#pragma once

// Saving the log of a run, as both front ends save it. The name's ending
// picks the form: ".sfv" (in any case) saves the CRC-32 list that the log
// holds as SFV, any other name the log's text as it stands (SaveLogFile).

#include <optional>
#include <string>
#include <vector>

namespace zk {

bool IsSfvName(const std::string& path);

// True when the log holds a CRC list in the columns of the report.
bool HoldsCrcList(const std::vector<std::string>& lines);

// Why the log cannot be saved as SFV, as the window says it; nothing when
// it can, that is when the log holds a CRC-32 list.
std::optional<std::string> SfvRefusal(const std::vector<std::string>& lines);

// Saves the log under `path` in the form its name asks for, taking the
// place of a file of that name only once complete (OutputFile). An SFV is
// dated with the local time of the save. Raises zk::Error with SfvRefusal's
// text, before anything is written, when an SFV is asked of a log that
// holds no CRC-32 list.
void SaveLog(const std::string& path, const std::vector<std::string>& lines);

// True when `path` would not lie in `base_folder` (empty: the current
// folder), however either is spelled: a CRC list saved there names files
// that are not below it, and verifies only once moved into that folder.
bool LiesOutside(const std::string& path, const std::string& base_folder);

}  // namespace zk
