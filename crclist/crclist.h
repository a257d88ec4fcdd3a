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
// A file that cannot be read is not listed: it is named with the reason
// after the total line, which counts the files listed, and the run goes on
// (Failed at the end). On abort, the file being summed gets no line (no
// CRC of part of a file is ever shown), the list is closed as it stands and
// the report ends with "中止しました". The files are read with a thread per
// core (checksum/file_sums.h); the report is that of one thread.
Outcome ListCrc16(Services& ui, std::span<const std::string> files);
Outcome ListCrc32(Services& ui, std::span<const std::string> files);
// The report of the request's files, in the width of the CRC width option,
// read with the threads of the request's Reading.
Outcome ListCrc(Services& ui, const Request& request);

// The verification: reads the CRC list at `path` and checks every listed
// file in the list's folder: "◎ " (the CRC matches), "× " (it differs) or
// "△ " (no such file), then a summary line and the box. An entry is not
// read, and gets "△ " with the reason, when its name leads out of the
// folder (absolute, or a ".." part) or holds a zero byte, or when it names
// something other than a regular file; a file that cannot be read gets
// "× " with the reason, and the run goes on (Failed at the end). A list
// saved from a stopped report is checked as far as it goes and said to be
// incomplete (Finding). Else Finding when any entry is not "◎ "; Refused,
// with "CRCリストのフォーマットが不正です", when the file is no CRC list or
// lists nothing. On abort, the file being summed gets no mark. The files
// are read with the threads that `reading` allows.
Outcome VerifyCrcList(Services& ui, const std::string& path, const Reading& reading = {});
// The verification of the request's one file.
Outcome VerifyCrcList(Services& ui, const Request& request);

}  // namespace zk
