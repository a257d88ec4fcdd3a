#pragma once

// The CRC list report and its verification (the layout of the list is in
// crc_list_format.h).

#include <span>
#include <string>

#include "core/reading.h"
#include "core/request.h"
#include "core/services.h"

namespace zk {

// The report: clears the log and lists the CRC-16 (ListCrc16) or CRC-32
// (ListCrc32) of every file of `files` in collection order, one line a file
// in fixed columns, then a total line; saved from the log it is a CRC list.
// A file named by an absolute path is listed by its bare name, one named
// by a relative path as it stands (see ListCrc for a base folder). A file
// that cannot be read is not listed: it is named with
// the reason after the total line, which counts the files listed, and the
// run goes on (Failed at the end). On abort, the file being summed gets no
// line (no CRC of part of a file is ever shown), the list is closed as it
// stands and the report ends with "中止しました". The files are read with a
// thread per core (checksum/file_sums.h); the report is that of one thread.
Outcome ListCrc16(Services& ui, std::span<const std::string> files);
Outcome ListCrc32(Services& ui, std::span<const std::string> files);
// The report of the request's files, in the width of the CRC width option.
// A file is named by its path below the request's folder, "/" between
// folders, so that the list verifies from that folder (the files of one
// folder by their bare names); a file that lies elsewhere by its bare name.
Outcome ListCrc(Services& ui, const Request& request);

// The verification: reads the CRC list or SFV at `path` and checks every
// listed file below the list's folder: "◎ " (the CRC matches), "× " (it
// differs) or "△ " (no such file), then a summary line and the box. Names
// are paths relative to the list's folder, with "/" or, as lists made on
// Windows have them, "\" between folders. An entry is not read, and gets
// "△ " with the reason, when its name leads out of the folder (absolute, a
// ".." part, or through a link to a folder) or holds a zero byte, or when
// it names something other than a regular file; a file that cannot be read
// gets "× " with the reason, and the run goes on (Failed at the end). A
// list saved from a stopped report is checked as far as it goes and said
// to be incomplete (Finding). Else Finding when any entry is not "◎ ";
// Refused, with "CRCリストのフォーマットが不正です", when the file is no
// CRC list or lists nothing. On abort, the file being summed gets no mark.
// The files are read with the threads that `reading` allows.
Outcome VerifyCrcList(Services& ui, const std::string& path, const Reading& reading = {});
// Several lists, each in turn under a heading naming it, with its marks and
// summary as above; a list that cannot be read gets the reason, and the
// next list follows. A file that is no list is passed over with a one-line
// note and is no finding: a folder dropped whole brings the files its lists
// describe along with the lists. Then the total of all marks and one box.
// The outcome is the worst of the lists'; Refused, with the format line,
// when none is a list. One list is checked as VerifyCrcList checks it.
Outcome VerifyCrcLists(Services& ui, std::span<const std::string> paths,
                       const Reading& reading = {});
// The verification of the request's files, each a list, read with the
// request's threads.
Outcome VerifyCrcList(Services& ui, const Request& request);

}  // namespace zk
