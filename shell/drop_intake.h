#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/request.h"
#include "core/services.h"

namespace zk {

// Why a link that leads nowhere gave no file.
std::string DanglingLinkText();
// The line of a drop whose collection the abort button stopped: nothing
// runs on what it had collected.
std::string CollectionAbortedText();

// How a collection ended.
enum class Collection {
  Complete,
  Aborted,  // the abort button, while files were collected
};

// The order in which a walk takes the entries of a folder, files and
// folders alike: by name, the ASCII letters compared without case (as upper
// case, so that "_" and the other signs between "Z" and "a" come after the
// letters) and, where that ties, byte by byte. This is the order in which
// the original Windows program met the entries on its file system, so a
// CRC list of a folder reads the same on both. Beyond ASCII the names are
// compared by their UTF-8 bytes, which is the order of their code points;
// no case is folded there.
bool WalkOrderLess(std::string_view a, std::string_view b);

// The drop intake: `files` and `left_out` emptied, then every dropped path
// in the order given; a file is collected as it is named, a folder walked
// depth first, its entries in WalkOrderLess order, however deep it goes.
// Links to folders are not followed, so the walk always ends (a link back
// up the tree is passed over like any other link to a folder); the
// temporary files of output files (IsOutputTemporaryName) are passed over.
// What gives no file goes to `left_out` with the reason, in the order met:
// a dropped path that is not there, a folder that cannot be listed (no
// right to it) or not to its end, a link that leads nowhere; the walk goes
// on with the rest.
//
// The walk looks at the stop token (Services::GoOn) after every entry it
// reads and every file it collects, reports the count through
// ShowCollecting, ends with EndCollecting, and stops as soon as it sees the
// token set. It does not clear the token.
//
// A drop collects every file it names, however many: a photo library's
// hundreds of thousands included. What grows with the count is `files`,
// one path each, and the result the function builds of them (a list's
// entries); the walk itself holds one folder's entries per level down.
// The stop button is what bounds a drop that is larger than the user
// meant.
Collection CollectDrop(Services& ui, std::vector<std::string>& files,
                       std::vector<LeftOut>& left_out, const std::vector<std::string>& paths);

}  // namespace zk
