#pragma once

// Reading a CRC list, apart from the file it comes in: the bytes in, the
// list (crc_list.h) out, nothing touched on the disk. This reader tells the
// forms apart; each form's lines are read beside its writer (column_list.h,
// sfv.h).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crclist/crc_list.h"

namespace zk {

// The longest line a CRC list may hold, in bytes before its LF (a CR
// included). A line of the report is a name and two short columns; a file
// with a longer line is no CRC list, and reading it costs no more memory
// than this.
inline constexpr std::size_t kMaxListLine = 64 * 1024;

// Where the bytes of a list come from, in order: fills `buffer` with up to
// `size` bytes and says how many; 0 at the end. Errors raise.
using ListSource = std::function<std::size_t(char* buffer, std::size_t size)>;
// Makes the source start again from its first byte.
using ListRestart = std::function<void()>;

// Reads a CRC list line by line from `source`, holding one line at a time
// (at most `max_line` bytes) besides the entries read so far. A text whose
// first line is a header of the report is a list in columns
// (ColumnListReading, column_list.h), in UTF-8 when all of it is valid
// UTF-8, else in CP932. Any other text is read as SFV (SfvReading, sfv.h):
// every line a comment, blank or an entry, and at least one entry.
// Nothing as soon as the lines show that the text is no list in any of
// these readings, or at a line longer than `max_line`. The refusal goes by
// what each line is, never by how many lines there are. Then the rest is
// not read.
// Every entry is held once: of the readings that the lines leave standing,
// only the one the text would be read in if it ended there keeps its
// entries. Where a line shows that another one holds (the first line of a
// CP932 list that is not UTF-8), the text is read again from its start
// through `restart`: a few times at most, each time because a reading
// fell, so the time stays that of reading the text.
std::optional<CrcList> ReadCrcList(const ListSource& source, const ListRestart& restart,
                                   std::size_t max_line = kMaxListLine);
// The same from bytes in memory.
std::optional<CrcList> ReadCrcList(std::string_view bytes, std::size_t max_line = kMaxListLine);

// `name` with "\" read as the separator of a Windows path: every "\" that
// stands for itself (in a CP932 name, not the second byte of a double-byte
// character such as "ソ") becomes "/".
std::string SlashSeparated(std::string_view name, bool cp932);

}  // namespace zk
