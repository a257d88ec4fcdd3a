#include "crclist/crc_list_reader.h"

#include <string>

#include "core/text.h"
#include "core/wildcard.h"
#include "crclist/crc_list_format.h"

namespace zk {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// A line ends at CR LF or at a bare LF; past the end every line is empty.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {}

  std::string_view Next() {
    const std::size_t lf = rest_.find('\n');
    std::string_view line = rest_.substr(0, lf);
    rest_.remove_prefix(lf == kNone ? rest_.size() : lf + 1);
    if (lf != kNone && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view rest_;
};

// CP932 lead bytes: a byte in these ranges and the byte after it are one
// double-byte character.
bool IsCp932Lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Length of the UTF-8 sequence that starts with `lead`, in text known to be
// valid UTF-8.
std::size_t Utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The columns of the lines of one list. In a CP932 list a column is a byte,
// as the original program counts; in a UTF-8 list a character takes the
// columns that it would take in CP932, so that a list saved in UTF-8 (its
// log held a character that CP932 lacks) keeps its columns.
class Columns {
 public:
  explicit Columns(bool utf8) : utf8_(utf8) {}

  // The byte at which the character at or after column `column` (from 0)
  // starts: line.size() when the line ends there, kNone when the line ends
  // before.
  std::size_t ByteAt(std::string_view line, std::size_t column) const {
    if (!utf8_) return column <= line.size() ? column : kNone;
    std::size_t at = 0;
    std::size_t width = 0;
    while (width < column && at < line.size()) {
      const std::size_t length = Utf8Length(static_cast<unsigned char>(line[at]));
      width += length == 1 ? 1 : Cp932Width(std::string(line.substr(at, length)));
      at += length;
    }
    return width >= column ? at : kNone;
  }

  std::size_t Width(std::string_view line) const {
    return utf8_ ? Cp932Width(std::string(line)) : line.size();
  }

  // The byte of the first occurrence of `word`, exact in case, that starts
  // a character: an occurrence beginning on the second byte of a CP932
  // double-byte character does not count. kNone when there is none. (In
  // UTF-8 an ASCII word can only start a character.)
  std::size_t Find(std::string_view line, std::string_view word) const {
    if (utf8_) return line.find(word);
    for (std::size_t at = 0; at < line.size();) {
      if (line.substr(at, word.size()) == word) return at;
      at += IsCp932Lead(static_cast<unsigned char>(line[at])) ? 2 : 1;
    }
    return kNone;
  }

 private:
  bool utf8_;
};

// The width of the list that `header` opens, if it is a header.
std::optional<CrcWidth> WidthOf(std::string_view header) {
  // The 32-bit pattern first: a 32-bit header made by the report never
  // matches the 16-bit one, but a hand-made one might match both.
  for (const CrcWidth width : {CrcWidth::Crc32, CrcWidth::Crc16})
    if (MatchesMask(header, crclist::HeaderPattern(width))) return width;
  return std::nullopt;
}

// Spaces, tabs and control characters end no name. Safe in CP932 too: the
// second byte of a double-byte character is never below 0x40.
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

ListedFile EntryOf(std::string name, std::string crc_text, bool utf8) {
  ListedFile entry;
  if (utf8 || IsAscii(name)) {
    entry.shown_name = name;
  } else if (std::optional<std::string> decoded = Cp932ToUtf8(name)) {
    entry.decoded_name = *decoded;
    entry.shown_name = *decoded;
  } else {
    // Not CP932 either (a name cut in half by a malformed line): shown
    // with what can be read of it, looked up by its bytes alone.
    entry.shown_name = RecordedNameText(name);
  }
  entry.name = std::move(name);
  entry.crc_text = std::move(crc_text);
  return entry;
}

}  // namespace

std::optional<CrcList> ReadCrcList(std::string_view bytes) {
  const bool utf8 = IsValidUtf8(std::string(bytes));
  const Columns columns(utf8);
  LineReader lines(bytes);

  const std::string_view header = lines.Next();
  const std::optional<CrcWidth> width = WidthOf(header);
  if (!width) return std::nullopt;
  // A header that matched only because letters match in either case has no
  // exact column word, so no column to read the CRCs from.
  const std::size_t word = columns.Find(header, crclist::ColumnWord(*width));
  if (word == kNone) return std::nullopt;
  const std::size_t crc_column = columns.Width(header.substr(0, word));
  const auto digits = static_cast<std::size_t>(HexDigits(*width));

  // Only the length of line 2 counts: the closing dash line is as long.
  const std::string end_line(columns.Width(lines.Next()), '-');
  const auto ends_entries = [&end_line](std::string_view line) {
    return line.empty() || line == end_line || MatchesMask(line, crclist::kTotalPattern);
  };

  CrcList list{*width, {}};
  for (std::string_view line = lines.Next(); !ends_entries(line); line = lines.Next()) {
    const std::size_t crc_end = columns.ByteAt(line, crc_column + digits);
    if (crc_end == kNone) continue;  // too short for an entry
    const std::size_t crc_begin = columns.ByteAt(line, crc_column);
    list.entries.push_back(EntryOf(std::string(TrimRight(line.substr(0, crc_begin))),
                                   std::string(line.substr(crc_begin, crc_end - crc_begin)), utf8));
  }
  return list;
}

bool MayBeCrcList(std::string_view head) {
  const std::size_t lf = head.find('\n');
  if (lf == kNone) return true;  // the first line goes on past the head
  return WidthOf(LineReader(head).Next()).has_value();
}

}  // namespace zk
