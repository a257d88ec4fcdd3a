#pragma once

// The three functions of the CRC tags in file names: append a tag to every
// file's name, check the tags against the files' contents, take the tags
// out again. They work on the files of a drop in order; tags are looked for
// in the file name only, and a file is renamed only inside its own folder
// and never onto an existing name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checksum/crc_width.h"
#include "core/reading.h"
#include "core/request.h"
#include "core/services.h"
#include "crctag/name_tag.h"

namespace zk {

// Asks first. Then appends the tag of `width` in `form` to the name of
// every file that carries no tag of any form, logging each new name; a
// file whose name carries one gets a line that names the tag. A
// rename that fails is logged and the run goes on (Finding at the end,
// Failed when the file system refused it); so is a file that cannot be
// read, which keeps its name (Failed). On abort, the file being summed
// keeps its name. The bare form with 16 bits is refused with a line before
// anything is asked (Refused). The files are read with the threads that
// `reading` allows (checksum/file_sums.h); what the run does is the same.
Outcome TagNamesWithCrc(Services& ui, std::span<const std::string> files, CrcWidth width,
                        TagForm form = TagForm::Original, const Reading& reading = {});
// The request's files, in the width and form of their options, read with
// the request's threads.
Outcome TagNamesWithCrc(Services& ui, const Request& request);

// One file whose name carries a tag, as the check found it.
struct TagCheckedFile {
  std::string path;  // as the run was given it
  NameTag tag;
  // The file's CRC in the tag's width and its size, where it was summed:
  // nothing for a tag that cannot be read or a file that could not be read.
  std::optional<std::uint32_t> crc = std::nullopt;
  std::optional<std::uint64_t> size = std::nullopt;
  bool match = false;
  // Why the file could not be read; empty otherwise.
  std::string reason = {};
};

// The check of the tags in file names as a value: every tagged file in the
// order checked, up to a stop, and how the run ended. Files without a tag
// are not in it, as they get no line.
struct TagCheck {
  Outcome outcome = Outcome::Done;
  std::vector<TagCheckedFile> files = {};
};

// Recomputes the CRC of every tagged file, whatever the form of its tag,
// and logs "◎ " (equal) or "× " (different) with its name; Finding when
// any differs. A file that cannot
// be read gets "× " with the reason, and the run goes on (Failed). Renames
// nothing. On abort, the file being summed gets no line and is not in the
// value. The files are read with the threads that `reading` allows.
TagCheck CheckNameCrcTags(Services& ui, std::span<const std::string> files,
                          const Reading& reading = {});
TagCheck CheckNameCrcTags(Services& ui, const Request& request);

// Asks first. Then takes the tags out of the names, logging each new full
// path. An original tag goes by the name alone; a bare tag only when it is
// the file's CRC-32, else the name is kept with a line that says so. A
// file that cannot be read keeps its name and is logged with the reason
// (Failed); so is a rename that fails (Finding, or Failed when the file
// system refused it); the run goes on either way. On abort, the file being
// summed keeps its name. The files are read with the threads that
// `reading` allows.
Outcome RemoveNameCrcTags(Services& ui, std::span<const std::string> files,
                          const Reading& reading = {});
Outcome RemoveNameCrcTags(Services& ui, const Request& request);

}  // namespace zk
