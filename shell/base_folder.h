#pragma once

#include <string>
#include <vector>

namespace zk {

// The folder that a drop's files are named from (a CRC list names each file
// by its path below it) and where the window's dialogs open after the run:
// the dropped folder when the drop is one folder; else the deepest folder
// that holds every dropped item, so that the files of one folder keep their
// bare names. "/" ends it; empty when the items are relative paths with no
// folder in common (then the current folder). Dropped paths that are
// neither a file nor a folder collect nothing and count for nothing; a
// drop of nothing has the empty base.
std::string BaseFolderOf(const std::vector<std::string>& paths);

// The dropped paths as the drop collects them. A path through ".." (only a
// command line gives those) is taken as its folder resolves on the disk,
// links followed, when the base folder of the drop would otherwise leave a
// ".." in some file's name, which no list may hold; all paths are then
// resolved alike, so that they still share their folders. Other paths stay
// as they were given.
std::vector<std::string> NameableDropPaths(const std::vector<std::string>& paths);

}  // namespace zk
