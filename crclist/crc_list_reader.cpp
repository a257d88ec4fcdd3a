#include "crclist/crc_list_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "core/text.h"
#include "core/wildcard.h"
#include "crclist/crc_list_format.h"
#include "crclist/sfv.h"
#include "system/translate.h"

namespace zk {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The lines of a text that comes in pieces, one line held at a time: a
// line ends at CR LF or at a bare LF, and the last one at the end of the
// text. A line longer than the limit ends the reading.
class LineReader {
 public:
  LineReader(const ListSource& source, std::size_t max_line)
      : source_(source), max_line_(max_line), buffer_(max_line + 1, '\0') {}

  // The next line, valid until the next call; nothing at the end of the
  // text or at a line longer than the limit (then TooLong()).
  std::optional<std::string_view> Next() {
    for (;;) {
      const std::string_view held(buffer_.data() + begin_, end_ - begin_);
      const std::size_t lf = held.find('\n');
      if (lf != kNone) {
        std::string_view line = held.substr(0, lf);
        begin_ += lf + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
      }
      // The buffer holds one more byte than the longest line: full without
      // an LF, the line is too long.
      if (held.size() > max_line_) {
        too_long_ = true;
        return std::nullopt;
      }
      if (at_end_) {
        if (held.empty()) return std::nullopt;
        begin_ = end_;
        return held;
      }
      std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
      end_ -= begin_;
      begin_ = 0;
      const std::size_t got = source_(buffer_.data() + end_, buffer_.size() - end_);
      if (got == 0) at_end_ = true;
      end_ += got;
    }
  }

  bool TooLong() const { return too_long_; }

 private:
  const ListSource& source_;
  std::size_t max_line_;
  std::string buffer_;
  std::size_t begin_ = 0;  // the bytes held but not yet given out
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool too_long_ = false;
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

// One reading of a list's lines, in one of its two possible encodings.
// Which one holds is known only at the end of the text (UTF-8 when all of
// it is valid UTF-8), so both readings go along line by line.
class ListReading {
 public:
  explicit ListReading(bool utf8)
      : utf8_(utf8),
        columns_(utf8),
        incomplete_marks_{utf8 ? std::string(kCancelledText) : *Utf8ToCp932(kCancelledText),
                          Translate(kCancelledText, Language::English)} {}

  // Takes the next line; false once the lines show that the text is no
  // list in this reading.
  bool Take(std::string_view line) {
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

  // The list the lines gave, once they have all been taken; nothing for a
  // text without a line.
  std::optional<CrcList> Finish() && {
    if (part_ == Part::Header) return std::nullopt;
    return std::move(list_);
  }

 private:
  enum class Part { Header, DashLine, Entries, After };

  // A list saved from a stopped run ends in the stop line of the language
  // that run spoke, whatever the language of this one.
  bool IsIncompleteMark(std::string_view line) const {
    return std::find(incomplete_marks_.begin(), incomplete_marks_.end(), line) !=
           incomplete_marks_.end();
  }

  bool TakeHeader(std::string_view header) {
    const std::optional<CrcWidth> width = WidthOf(header);
    if (!width) return false;
    // A header that matched only because letters match in either case has
    // no exact column word, so no column to read the CRCs from.
    const std::size_t word = columns_.Find(header, crclist::ColumnWord(*width));
    if (word == kNone) return false;
    list_.width = *width;
    crc_column_ = columns_.Width(header.substr(0, word));
    digits_ = static_cast<std::size_t>(HexDigits(*width));
    part_ = Part::DashLine;
    return true;
  }

  bool TakeEntryLine(std::string_view line) {
    if (IsIncompleteMark(line)) {
      list_.incomplete = true;
      part_ = Part::After;
      return true;
    }
    if (line.empty() || line == end_line_ || MatchesMask(line, crclist::kTotalPattern)) {
      part_ = Part::After;
      return true;
    }
    const std::size_t crc_end = columns_.ByteAt(line, crc_column_ + digits_);
    // Too short for an entry: passed over among the entries, but before the
    // first one it is a line that no list holds.
    if (crc_end == kNone) return !list_.entries.empty();
    const std::size_t crc_begin = columns_.ByteAt(line, crc_column_);
    list_.entries.push_back(EntryOf(std::string(TrimRight(line.substr(0, crc_begin))),
                                    std::string(line.substr(crc_begin, crc_end - crc_begin)),
                                    utf8_));
    return true;
  }

  bool utf8_;
  Columns columns_;
  // "中止しました" in this reading's encoding, and its English (ASCII, the
  // same bytes in both encodings).
  std::array<std::string, 2> incomplete_marks_;
  Part part_ = Part::Header;
  std::size_t crc_column_ = 0;
  std::size_t digits_ = 0;
  std::string end_line_;
  CrcList list_{CrcWidth::Crc32, {}, false};
};

// The reading of a text as SFV. Its lines are read apart from any
// encoding (spaces, ";" and the digits are ASCII, and no byte of a
// double-byte character is one of them), so one reading serves both; the
// names take their encoding at the end.
class SfvReading {
 public:
  // Takes the next line; false once it shows that the text is no SFV.
  bool Take(std::string_view line) {
    if (first_line_) {
      first_line_ = false;
      if (line.starts_with(sfv::kUtf8Bom)) line.remove_prefix(std::strlen(sfv::kUtf8Bom));
    }
    const SfvLine read = ParseSfvLine(line);
    switch (read.kind) {
      case SfvLine::Kind::Blank:
        return true;
      case SfvLine::Kind::Comment:
        if (TrimRight(line) == sfv::kIncompleteComment) incomplete_ = true;
        return true;
      case SfvLine::Kind::Entry: {
        std::string crc(read.crc);
        for (char& c : crc) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        entries_.emplace_back(std::string(read.name), std::move(crc));
        return true;
      }
      case SfvLine::Kind::Other:
        return false;
    }
    return false;
  }

  // The list the lines gave, its names in UTF-8 or CP932; nothing without
  // an entry, which makes any text of blank lines and comments no list.
  std::optional<CrcList> Finish(bool utf8) && {
    if (entries_.empty()) return std::nullopt;
    CrcList list{CrcWidth::Crc32, {}, incomplete_, CrcList::Form::Sfv, !utf8};
    list.entries.reserve(entries_.size());
    for (auto& [name, crc] : entries_)
      list.entries.push_back(EntryOf(std::move(name), std::move(crc), utf8));
    return list;
  }

 private:
  bool first_line_ = true;
  bool incomplete_ = false;
  std::vector<std::pair<std::string, std::string>> entries_;  // name and CRC, as read
};

// A source that gives out bytes held in memory.
class MemorySource {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  std::size_t operator()(char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, rest_.size());
    std::copy_n(rest_.data(), n, buffer);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
};

}  // namespace

std::optional<CrcList> ReadCrcList(const ListSource& source, std::size_t max_line) {
  LineReader lines(source, max_line);
  // A reading is dropped as soon as its lines show it is no list; UTF-8 is
  // dropped at the first line that is not valid UTF-8 as well.
  std::optional<ListReading> as_utf8(std::in_place, true);
  std::optional<ListReading> as_cp932(std::in_place, false);
  std::optional<SfvReading> as_sfv(std::in_place);
  bool all_utf8 = true;
  while (const std::optional<std::string_view> line = lines.Next()) {
    if (all_utf8 && !IsValidUtf8(*line)) {
      all_utf8 = false;
      as_utf8.reset();
    }
    if (as_utf8 && !as_utf8->Take(*line)) as_utf8.reset();
    if (as_cp932 && !as_cp932->Take(*line)) as_cp932.reset();
    if (as_sfv && !as_sfv->Take(*line)) as_sfv.reset();
    if (!as_utf8 && !as_cp932 && !as_sfv) return std::nullopt;
  }
  if (lines.TooLong()) return std::nullopt;
  // A header of the report makes the text a list in columns: no such
  // header is an SFV line, so at most a hand-made text is read both ways.
  std::optional<ListReading>& reading = all_utf8 ? as_utf8 : as_cp932;
  if (reading) {
    std::optional<CrcList> list = std::move(*reading).Finish();
    if (list) {
      list->cp932 = !all_utf8;
      return list;
    }
  }
  if (as_sfv) return std::move(*as_sfv).Finish(all_utf8);
  return std::nullopt;
}

std::string SlashSeparated(std::string_view name, bool cp932) {
  std::string separated(name);
  for (std::size_t at = 0; at < separated.size(); ++at) {
    if (cp932 && IsCp932Lead(static_cast<unsigned char>(separated[at])))
      ++at;  // and its second byte, which may be 0x5C
    else if (separated[at] == '\\')
      separated[at] = '/';
  }
  return separated;
}

std::optional<CrcList> ReadCrcList(std::string_view bytes, std::size_t max_line) {
  return ReadCrcList(ListSource(MemorySource(bytes)), max_line);
}

}  // namespace zk
