#pragma once

// File steps that the tag functions share: the paths each once, the total
// of the files' sizes, and renaming a file inside its folder with the
// outcome logged.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "checksum/crc_width.h"
#include "checksum/file_sums.h"
#include "core/services.h"

namespace zk::crctag {

// The paths in their order, each once: a path given twice (a file dropped
// with its folder) would otherwise be renamed a second time under the name
// that it has just lost.
std::vector<std::string> DistinctPaths(std::span<const std::string> files);

// The first pass of a run that sums files: the sizes of the jobs of
// `sums` that are summed ahead (the files the run sums), added up for the
// progress bar; a file that cannot be opened counts 0 (its error is told
// when it is summed). Opening thousands of files on a cold disk takes
// long, so the window's events are handled before each; after an abort the
// total is cut short, and the run stops at its next look at the flag.
std::int64_t TotalSize(Services& ui, FileSums& sums, std::span<const std::string> paths,
                       bool (*summed)(const std::string& path));

// Renames `from` to `to`, never replacing an existing file. A failure is
// not an error of the run: it is logged as a line naming both names (as
// `shown_from` and `shown_to`, made fit for the log here) and the reason,
// so that the caller goes on with the next file. Done when renamed; Finding
// when the name is taken or no name at all; Failed when the file system
// refused (no right to the folder, a full or read-only disk).
Outcome RenameLogged(Services& ui, const std::string& from, const std::string& to,
                     const std::string& shown_from, const std::string& shown_to);

// The log's line of a file that a tag function renamed: its path as the run
// was given it, then the name it has now, in the same folder. Both names
// stand on the line, so that a name can be told back from the log.
std::string RenamedText(const std::string& from, const std::string& new_name);

// How tagging and checking end: "中止しました" after an abort, else the bar
// full, "完了しました" and the end box (ShowEndBox: `warning`, what the run
// found or failed to do, when there is any), and `outcome`, how the files
// went.
Outcome EndOfRun(Services& ui, Outcome outcome, const std::string& warning);

}  // namespace zk::crctag
