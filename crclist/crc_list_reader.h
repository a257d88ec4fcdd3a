#pragma once

// Reading a CRC list, apart from the file it comes in: the bytes in, the
// entries out, nothing touched on the disk.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/crc_width.h"
#include "core/services.h"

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
  // The two forms a list comes in: the columns of the report, or SFV
  // (sfv.h), which is always CRC-32.
  enum class Form { Columns, Sfv };

  CrcWidth width;
  std::vector<ListedFile> entries;  // may be empty
  // The list of a report stopped by the abort button: it names the files
  // done before the stop only, so it says nothing of the others.
  bool incomplete = false;
  Form form = Form::Columns;
  // The list's text is CP932, so its names are CP932 bytes; else UTF-8.
  bool cp932 = false;
};

// The longest line a CRC list may hold, in bytes before its LF (a CR
// included). A line of the report is a name and two short columns; a file
// with a longer line is no CRC list, and reading it costs no more memory
// than this.
inline constexpr std::size_t kMaxListLine = 64 * 1024;

// Where the bytes of a list come from, in order: fills `buffer` with up to
// `size` bytes and says how many; 0 at the end. Errors raise.
using ListSource = std::function<std::size_t(char* buffer, std::size_t size)>;

// Reads a CRC list line by line from `source`, holding one line at a time
// (at most `max_line` bytes) besides the entries read so far. A text whose
// first line is no header of the report is read as SFV (sfv.h): every line
// a comment, blank or an entry, and at least one entry; its CRC texts come
// in upper case, so that lower-case digits match. A list in columns:
//  - the list is UTF-8 when all of it is valid UTF-8, else CP932; columns
//    count CP932 widths of the decoded line (in a CP932 list, bytes);
//  - line 1 decides the kind by the header patterns, letters in either case;
//    the CRC column starts where the column word ("CRC32" or "CRC") stands
//    in it in exact case; without it there is no column, and no list;
//  - line 2 gives the length of the closing dash line;
//  - entries follow from line 3 on, up to an empty line, the closing dash
//    line, a line of the form "*Total*Files*Bytes*", a stop line or the end;
//  - a line that ends before the end of the CRC column gives no entry;
//    nothing is read past the end of a line;
//  - a stop line, where the entries end or anywhere after them, marks the
//    list as incomplete: a report stopped by the abort button ends with it.
//    It is "中止しました" or its English "Stopped.", whatever the language
//    of the process, since the list may come from a run in either.
// Nothing as soon as the lines show that the text is no list: line 1 is no
// header and some line is no SFV line, a line before the first entry is
// none of the lines above, or a line is longer than `max_line`. The
// refusal goes by what each line is, never by how many lines there are.
// Then the rest is not read.
std::optional<CrcList> ReadCrcList(const ListSource& source, std::size_t max_line = kMaxListLine);
// The same from bytes in memory.
std::optional<CrcList> ReadCrcList(std::string_view bytes, std::size_t max_line = kMaxListLine);

// `name` with "\" read as the separator of a Windows path: every "\" that
// stands for itself (in a CP932 name, not the second byte of a double-byte
// character such as "ソ") becomes "/".
std::string SlashSeparated(std::string_view name, bool cp932);

}  // namespace zk
