#pragma once

// The CRC list report and its verification (the layout of the list is in
// crc_list_format.h). Each yields its result as a value (crc_list.h,
// verification.h) and writes its log from it as it goes.

#include <span>
#include <string>

#include "checksum/algorithm.h"
#include "core/outcome.h"
#include "core/reading.h"
#include "core/request.h"
#include "core/services.h"
#include "crclist/crc_list.h"
#include "crclist/verification.h"

namespace zk {

// The report: clears the log and lists the CRC of every file of `files`
// in collection order, one line a file in fixed columns, then a total line
// (ColumnListWriter): the log is the list in columns, written from the
// list as each file is summed. A file is named by its path below
// `base_folder` (empty: the current folder), "/" between folders, so that
// the list verifies from that folder (the files of one folder by their
// bare names); a file that lies elsewhere, or that is named by an absolute
// path below the current folder, by its bare name; a name that the columns
// cannot hold as it stands is escaped (name_escape.h), and so is a name in
// CP932 bytes beside its UTF-8 twin. A file that cannot be read is not
// listed: it is named with the reason after the total line, which counts
// the files listed, and the run goes on. A CRC-32 list names after its
// total the files whose names an SFV cannot hold (SfvHolds). On abort, the file
// being summed gets no line (no CRC of part of a file is ever shown), the
// list is closed as it stands and the report ends with "中止しました": the
// list is incomplete. A report that went through its files ends with the
// box. The files are read with a thread per core, or as `reading` says
// (checksum/file_sums.h); the report is that of one thread. What the
// drop's walk could not read (`left_out`) is named after the total line.
CrcList MakeCrcList(Services& ui, std::span<const std::string> files, Algorithm algorithm,
                    const std::string& base_folder, const Reading& reading = {},
                    std::span<const LeftOut> left_out = {});
// The report of the request's files, with the algorithm of its option,
// named from the request's folder.
CrcList MakeCrcList(Services& ui, const Request& request);
// How a report ended: Aborted when stopped, else Failed when a file could
// not be listed, a path not read or, in a CRC-32 list, an SFV cannot hold a
// name, else Done.
Outcome OutcomeOf(const CrcList& made);
// The report's outcome, its names below the current folder: a relative
// path as it stands, an absolute one by its bare name.
Outcome ListCrc16(Services& ui, std::span<const std::string> files);
Outcome ListCrc32(Services& ui, std::span<const std::string> files);

// The verification: clears the log, reads each CRC list or SFV of `paths`
// and checks every listed file below the list's folder: "◎ " (the CRC
// matches), "× " (it differs) or "△ " (no such file), then a summary line.
// Names are paths relative to the list's folder, with "/" or, as lists
// made on Windows have them, "\" between folders (a name with "\" is
// looked for as it stands first); an escaped name is the file's name
// exactly. A file that several entries name is read once, each entry
// compared with the one sum. An entry is not read, and
// gets "△ " with the reason, when its name leads out of the folder
// (absolute, a ".." part, or through a link to a folder) or holds a zero
// byte, or when it names something other than a regular file; a file that
// cannot be read gets "× " with the reason, and the run goes on. A list
// saved from a stopped report is checked as far as it goes and said to be
// incomplete. A file that is no CRC list or lists nothing gets
// "CRCリストのフォーマットが不正です". On abort, the file being summed gets
// no mark. The files are read with the threads that `reading` allows.
//
// Several lists are checked each in turn under a heading naming it, with
// its marks and summary as above; a list that cannot be read gets the
// reason, and the next list follows. A file that is no list is passed over
// with a one-line note and is no finding: a folder dropped whole brings
// the files its lists describe along with the lists. Then the total of all
// marks. One list that cannot be read raises. The box ends every run that
// checked a list, or failed to read one.
//
// Where a folder was dropped (`dropped` names what the drop named, and
// `paths` holds files that it does not name), a file from the folder that
// is no list gets no note: it is one of the files the lists are of. After
// the lists, the files from the folder that no entry of any list found
// are counted and named below `folder` ("not covered by any list"); they
// are no finding, and the box says how many there are.
Verification CheckCrcLists(Services& ui, std::span<const std::string> paths,
                           const Reading& reading = {}, std::span<const std::string> dropped = {},
                           const std::string& folder = {});
// The verification of the request's files, each a list, read with the
// request's threads.
Verification CheckCrcLists(Services& ui, const Request& request);
// How a verification ended: Refused when no file was a list (and every
// one could be read), else Aborted when stopped, else Failed when a list or
// a listed file could not be read, else Finding when any entry is not "◎ "
// or a list is incomplete, else Done.
Outcome OutcomeOf(const Verification& verification);
// The verification's outcome, of one list or of several.
Outcome VerifyCrcList(Services& ui, const std::string& path, const Reading& reading = {});
Outcome VerifyCrcLists(Services& ui, std::span<const std::string> paths,
                       const Reading& reading = {});

}  // namespace zk
