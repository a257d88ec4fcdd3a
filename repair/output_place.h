#pragma once

// Where a step of the block repair writes its file (the info file, the
// repair file): beside the file it came from, or where the user picks when
// that folder takes no new file of the name. The place is settled before
// the step reads its input, while the user can still pick another, rather
// than found wanting by the last call after the whole pass.

#include <optional>
#include <string>

#include "core/services.h"
#include "system/file.h"
#include "system/output_file.h"

namespace zk::repair {

// The file a step reads, which its output may never replace: `name` taken
// against `folder`, called `what` in the log ("修復するファイル"), a text
// marked for the catalogs.
struct InputFile {
  const Folder& folder;
  const std::string& name;
  const char* what;
};

// Starts `out` as the file `name` in `folder`. When that fails (no right to
// write, a read-only medium, a name too long for the file system, a folder
// under the name) the log says why and the user picks another place in the
// dialog, offered `pattern` and the name, in `folder`; the place picked is
// taken as any path handed to the program is. The step's `input` is never
// taken. Gives the outcome that ends the run when there is no place (the
// dialog cancelled, the input picked), each logged, else nothing; `shown`
// then becomes the place picked, if one was. Creating the file at the place
// picked raises an error that names it, with the system's text.
std::optional<Outcome> StartOutput(Services& ui, std::optional<OutputFile>& out, Folder folder,
                                   const std::string& name, const std::string& pattern,
                                   const InputFile& input, std::string& shown, FileFaults* faults);

// The line for the log when an error ends a step before its output at
// `path` is in place: a file of that name stands as it was, or none was
// made.
std::string OutputNotMadeText(const std::string& path);

}  // namespace zk::repair
