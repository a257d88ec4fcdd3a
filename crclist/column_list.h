#pragma once

// The CRC list in the columns of the report (crc_list_format.h): its writer,
// which makes the report's log and the list saved from it, and its reader,
// over the one description of the layout.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/algorithm.h"
#include "crclist/columns.h"
#include "crclist/crc_list.h"

namespace zk {

// --- writing ---

// Widens `widths` to hold the entry's name and size.
void WidenFor(ColumnWidths& widths, const ListedFile& entry);

// The lines of a list in columns, one part at a time: the report writes
// its header before the first CRC is known and each entry as it is summed.
// A name is shown through LogName, padded to the name width and the gap;
// an entry without a size gets an empty size column.
class ColumnListWriter {
 public:
  ColumnListWriter(Algorithm algorithm, ColumnWidths widths);

  std::string HeaderLine() const;
  std::string DashLine() const;
  std::string EntryLine(const ListedFile& entry) const;
  // After the entries: the closing dash line, as long as the dash line, and
  // the total line; then a line for each unlisted file and, for an
  // incomplete list, the stop line in the language of the run. A reader
  // passes over all that follows the dash line, and takes the stop line as
  // the mark of an incomplete list.
  std::vector<std::string> ClosingLines(const CrcList& list) const;

 private:
  Algorithm algorithm_;
  ColumnWidths widths_;
};

// The whole list in columns, in the widths that it carries: a made list's
// lines are its log, line for line.
std::vector<std::string> ColumnListLines(const CrcList& list);

// --- reading ---

// One reading of a text's lines as a list in columns, in one of the two
// encodings such a list may have (ReadCrcList, crc_list_reader.h, follows
// both side by side, since which one holds is known only at the end):
//  - columns count CP932 widths of the decoded line (in a CP932 list,
//    bytes);
//  - line 1 decides the algorithm by the header patterns, letters in either
//    case; the column starts where the column word ("CRC32", "CRC",
//    "SHA256", ...) stands in it in exact case; without it there is no
//    column, and no list;
//  - line 2 gives the length of the closing dash line;
//  - entries follow from line 3 on, up to an empty line, the closing dash
//    line (the total line follows it), a stop line or the end: never up to
//    a line of a shape that a name may take;
//  - a line that ends before the end of the CRC column, or whose CRC
//    column holds anything but hexadecimal digits, gives no entry; nothing
//    is read past the end of a line;
//  - a stop line, where the entries end or anywhere after them, marks the
//    list as incomplete: a report stopped by the abort button ends with it.
//    It is "中止しました" or its English "Stopped.", whatever the language
//    of the process, since the list may come from a run in either;
//  - a name in the marked escape (name_escape.h) is taken back to the bytes
//    it spells.
// A reading that does not `keep` its entries only follows the lines, to
// tell whether the text is a list in it: ReadCrcList keeps the entries of
// one reading at a time.
class ColumnListReading {
 public:
  ColumnListReading(bool utf8, bool keep);

  // Takes the next line; false once the lines show that the text is no
  // list in this reading: line 1 is no header, or a line before the first
  // entry is none of the lines above.
  bool Take(std::string_view line);
  // The list the lines gave, once they have all been taken; nothing for a
  // text without a line. Its entries are those it kept.
  std::optional<CrcList> Finish() &&;
  // The entries taken so far, kept or not.
  std::size_t Taken() const;
  // Keeps the entries from here on: of a reading that has taken none yet.
  void Keep() { keep_ = true; }

 private:
  enum class Part { Header, DashLine, Entries, After };

  bool IsIncompleteMark(std::string_view line) const;
  bool TakeHeader(std::string_view header);
  bool TakeEntryLine(std::string_view line);
  ListedFile EntryOf(std::string_view name, std::string_view crc_text) const;

  bool utf8_;
  bool keep_;
  std::size_t taken_ = 0;
  Columns columns_;
  // "中止しました" in this reading's encoding, and its English (ASCII, the
  // same bytes in both encodings).
  std::array<std::string, 2> incomplete_marks_;
  Part part_ = Part::Header;
  std::size_t crc_column_ = 0;
  std::size_t digits_ = 0;
  std::string end_line_;
  CrcList list_;
};

}  // namespace zk
