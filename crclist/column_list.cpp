
#include "crclist/column_list.h"

#include <algorithm>
#include <utility>

#include "core/messages.h"
#include "core/text.h"
#include "core/wildcard.h"
#include "crclist/crc_list_format.h"
#include "crclist/name_escape.h"
#include "crclist/sfv.h"
#include "system/log_name.h"
#include "system/translate.h"

namespace zk {

namespace crclist {

namespace {

// The digits a list of the algorithm holds in its column.
std::size_t DigitsOf(Algorithm algorithm) { return 2 * InfoOf(algorithm).bytes; }

}  // namespace

// The CRC lists' texts are those of the lists made before there were
// hashes, to the byte; a hash's follow their shape.
std::string HeaderTail(Algorithm algorithm) {
  if (algorithm == Algorithm::Crc32) return "CRC32     Bytes";
  if (algorithm == Algorithm::Crc16) return "CRC   Bytes";
  return PadRight(std::string(InfoOf(algorithm).name), DigitsOf(algorithm) + 2) + "Bytes";
}

std::string DashMiddle(Algorithm algorithm) {
  return "  " + std::string(DigitsOf(algorithm), '-') + "  ";
}

std::string ColumnWord(Algorithm algorithm) {
  return algorithm == Algorithm::Crc16 ? "CRC" : std::string(InfoOf(algorithm).name);
}

std::string HeaderPattern(Algorithm algorithm) {
  return "Name  *" + ColumnWord(algorithm) + "  *Bytes*";
}

}  // namespace crclist

namespace {

// The name as every line of a made list shows it.
std::string LineName(const ListedFile& entry) { return LogName(ShownName(entry)); }

// The algorithm of the list that `header` opens, if it is a header.
std::optional<Algorithm> AlgorithmOf(std::string_view header) {
  // The 32-bit pattern first: a 32-bit header made by the report never
  // matches the 16-bit one, but a hand-made one might match both. No two
  // other column words match one header: each pattern wants two spaces
  // after its word.
  if (MatchesMask(header, crclist::HeaderPattern(Algorithm::Crc32))) return Algorithm::Crc32;
  for (const AlgorithmInfo& info : Algorithms())
    if (MatchesMask(header, crclist::HeaderPattern(info.algorithm))) return info.algorithm;
  return std::nullopt;
}

// Spaces, tabs and control characters end no name. Safe in CP932 too: the
// second byte of a double-byte character is never below 0x40.
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

}  // namespace

void WidenFor(ColumnWidths& widths, const ListedFile& entry) {
  widths.name = std::max(widths.name, Cp932Width(LineName(entry)));
  if (entry.size) widths.size = std::max(widths.size, SizeText(*entry.size).size());
}

ColumnListWriter::ColumnListWriter(Algorithm algorithm, ColumnWidths widths)
    : algorithm_(algorithm), widths_(widths) {}

std::string ColumnListWriter::HeaderLine() const {
  return PadRight(crclist::kHeaderName, widths_.name + crclist::kNameGap) +
         crclist::HeaderTail(algorithm_);
}

std::string ColumnListWriter::DashLine() const {
  return std::string(widths_.name, '-') + crclist::DashMiddle(algorithm_) +
         std::string(widths_.size, '-');
}

std::string ColumnListWriter::EntryLine(const ListedFile& entry) const {
  return PadRight(LineName(entry), widths_.name + crclist::kNameGap) + entry.crc_text +
         crclist::kCrcGap + PadLeft(entry.size ? SizeText(*entry.size) : "", widths_.size);
}

std::vector<std::string> ColumnListWriter::ClosingLines(const CrcList& list) const {
  // As long as the dash line: a reader ends the entries at the line of
  // dashes exactly as long as line 2. Also after an abort, so that what
  // follows is never read as entries.
  const ListTotals totals = TotalsOf(list);
  std::vector<std::string> lines = {
      std::string(DashLine().size(), '-'),
      crclist::kTotalHead + std::to_string(totals.files) + crclist::kTotalFiles +
          SizeText(totals.bytes) + crclist::kTotalBytes,
  };
  for (const UnlistedFile& file : list.unlisted)
    lines.push_back(CrcNotComputedText(file.path, file.reason));
  // An SFV can be made of a CRC-32 list only; the names it cannot hold are
  // named here, where the list is made, whatever form it is saved in.
  if (list.algorithm == Algorithm::Crc32)
    for (const ListedFile& entry : list.entries)
      if (!SfvHolds(entry)) lines.push_back(SfvCannotHoldText(entry));
  for (const UnlistedFile& item : list.unread) lines.push_back(LeftOutText(item.path, item.reason));
  if (list.incomplete) lines.push_back(Tr(kCancelledText));
  return lines;
}

std::vector<std::string> ColumnListLines(const CrcList& list) {
  const ColumnListWriter writer(list.algorithm, list.columns);
  std::vector<std::string> lines = {writer.HeaderLine(), writer.DashLine()};
  for (const ListedFile& entry : list.entries) lines.push_back(writer.EntryLine(entry));
  for (std::string& line : writer.ClosingLines(list)) lines.push_back(std::move(line));
  return lines;
}

ColumnListReading::ColumnListReading(bool utf8, bool keep)
    : utf8_(utf8),
      keep_(keep),
      columns_(utf8),
      incomplete_marks_{utf8 ? std::string(kCancelledText) : *Utf8ToCp932(kCancelledText),
                        Translate(kCancelledText, Language::English)} {}

// Out of line: inlined into a reader that holds its readings in optionals,
// it draws a false warning of an uninitialised read from the compiler.
std::size_t ColumnListReading::Taken() const { return taken_; }

bool ColumnListReading::Take(std::string_view line) {
  switch (part_) {
    case Part::Header:
      return TakeHeader(line);
    case Part::DashLine:
      // Only the length of line 2 counts: the closing dash line is as long.
      end_line_.assign(columns_.Width(line), '-');
      part_ = Part::Entries;
      return true;
    case Part::Entries:
      return TakeEntryLine(line);
    case Part::After:
      if (IsIncompleteMark(line)) list_.incomplete = true;
      return true;
  }
  return false;
}

std::optional<CrcList> ColumnListReading::Finish() && {
  if (part_ == Part::Header) return std::nullopt;
  list_.cp932 = !utf8_;
  return std::move(list_);
}

// A list saved from a stopped run ends in the stop line of the language
// that run spoke, whatever the language of this one.
bool ColumnListReading::IsIncompleteMark(std::string_view line) const {
  return std::find(incomplete_marks_.begin(), incomplete_marks_.end(), line) !=
         incomplete_marks_.end();
}

bool ColumnListReading::TakeHeader(std::string_view header) {
  const std::optional<Algorithm> algorithm = AlgorithmOf(header);
  if (!algorithm) return false;
  // A header that matched only because letters match in either case has
  // no exact column word, so no column to read the CRCs from.
  const std::size_t word = columns_.Find(header, crclist::ColumnWord(*algorithm));
  if (word == Columns::kNone) return false;
  list_.algorithm = *algorithm;
  crc_column_ = columns_.Width(header.substr(0, word));
  digits_ = 2 * InfoOf(*algorithm).bytes;
  part_ = Part::DashLine;
  return true;
}

bool ColumnListReading::TakeEntryLine(std::string_view line) {
  if (IsIncompleteMark(line)) {
    list_.incomplete = true;
    part_ = Part::After;
    return true;
  }
  // The entries end where the list's structure says: at the closing dash
  // line (the total line follows it), or at an empty line. Never at a line
  // of a shape that a name can take: a file named "Total files and
  // bytes.csv" is an entry like any other.
  if (line.empty() || line == end_line_) {
    part_ = Part::After;
    return true;
  }
  const std::size_t crc_end = columns_.ByteAt(line, crc_column_ + digits_);
  const std::size_t crc_begin =
      crc_end == Columns::kNone ? crc_end : columns_.ByteAt(line, crc_column_);
  // No entry: a line too short for one, or one whose CRC column holds no
  // hexadecimal digits, which no list ever wrote there (a total line
  // without its dash line, a note). Passed over among the entries; before
  // the first one it is a line that no list holds.
  if (crc_end == Columns::kNone || !IsHexText(line.substr(crc_begin, crc_end - crc_begin)))
    return taken_ > 0;
  ++taken_;
  if (keep_)
    list_.entries.push_back(
        EntryOf(TrimRight(line.substr(0, crc_begin)), line.substr(crc_begin, crc_end - crc_begin)));
  return true;
}

ListedFile ColumnListReading::EntryOf(std::string_view name, std::string_view crc_text) const {
  ListedFile entry{std::string(name), std::string(crc_text)};
  // A name in the escape (name_escape.h) is written in the list's encoding
  // like any other, and spells the name's bytes once decoded.
  if (name.starts_with('\\')) {
    const std::optional<std::string> text =
        utf8_ ? std::optional<std::string>(entry.name) : Cp932ToUtf8(entry.name);
    if (std::optional<std::string> unescaped = text ? UnescapedName(*text) : std::nullopt) {
      entry.name = std::move(*unescaped);
      entry.escaped = true;
    }
  }
  return entry;
}

}  // namespace zk
