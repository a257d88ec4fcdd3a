#pragma once

// Reading a CRC list, apart from the file it comes in: the bytes in, the
// entries out, nothing touched on the disk.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/crc_width.h"

namespace zk {

// One entry line of a CRC list, as the line gives it.
struct ListedFile {
  // The name column with its trailing bytes of value 32 and below (spaces,
  // tabs, control characters) removed, in the list's own bytes: the name
  // that a Windows peer, or a file unpacked with CP932 names, has on disk.
  std::string name;
  // For a list in CP932, the name decoded to UTF-8 when that differs from
  // `name`: the name that the file has on a UTF-8 system. Else empty.
  std::string decoded_name;
  // The name for the log, in UTF-8.
  std::string shown_name;
  // The CRC column: 4 or 8 bytes, compared byte for byte (with case) with
  // the CRC text of the file.
  std::string crc_text;
};

struct CrcList {
  CrcWidth width;
  std::vector<ListedFile> entries;  // may be empty
};

// Reads a CRC list from its bytes:
//  - the list is UTF-8 when all of it is valid UTF-8, else CP932; columns
//    count CP932 widths of the decoded line (in a CP932 list, bytes);
//  - line 1 decides the kind by the header patterns, letters in either case;
//    the CRC column starts where the column word ("CRC32" or "CRC") stands
//    in it in exact case; without it there is no column, and no list;
//  - line 2 gives the length of the closing dash line;
//  - entries follow from line 3 on, up to an empty line, the closing dash
//    line, a line of the form "*Total*Files*Bytes*", or the end;
//  - a line that ends before the end of the CRC column (a list saved after
//    an abort ends with "中止しました") gives no entry; nothing is read past
//    the end of a line.
// Nothing when line 1 is no header.
std::optional<CrcList> ReadCrcList(std::string_view bytes);

// A file dropped as a CRC list may be anything, a video of gigabytes among
// them. Its first kListProbeSize bytes are read first: when they hold a
// whole first line that is no header, the file is no CRC list and the rest
// need not be read.
inline constexpr std::size_t kListProbeSize = 64 * 1024;
// False when `head` holds a whole first line that is no header.
bool MayBeCrcList(std::string_view head);

}  // namespace zk
