// Arbitrary bytes as a CRC list (in columns, or SFV), read whole and read
// line by line from a source that gives them in pieces. Whatever the bytes,
// reading must not fail or look past the end of a line; in columns, names
// must come without trailing blanks and the CRC column of a CP932 list must
// be exactly as wide as the digits; an SFV must be CRC-32 with 8 upper-case
// digits a file; every shown name must be UTF-8, and reading "\" as a
// separator must keep a name's length; a name read from its escape must be
// one that needs it, and escape back to the same text. In pieces of any
// size the list must read as it does whole, unless a line is longer than
// the line limit: then it is no list; the reader starts the text again a
// few times at most. A list saved as UTF-16 reads as its text in UTF-8 does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "crclist/columns.h"
#include "crclist/crc_list_reader.h"
#include "crclist/name_escape.h"
#include "system/text_conversion.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void RequireSound(const zk::CrcList& list, const std::string& text) {
  const std::size_t digits = 2 * zk::InfoOf(list.algorithm).bytes;
  const bool utf8 = zk::IsValidUtf8(text);
  Require(list.cp932 == !utf8);
  for (const zk::ListedFile& entry : list.entries) {
    Require(zk::IsValidUtf8(zk::ShownName(entry, list.cp932)));
    Require(zk::SlashSeparated(entry.name, list.cp932).size() == entry.name.size());
    if (list.form == zk::CrcList::Form::DigestLines) {
      // Exactly the name the line held: escaped where the columns would
      // escape it, the digits those of its algorithm where it has one.
      Require(entry.escaped == zk::NeedsEscape(entry.name));
      Require(zk::IsHexText(entry.crc_text) && entry.crc_text.size() % 2 == 0 &&
              entry.crc_text.size() >= 8 && entry.crc_text.size() <= 128);
      if (entry.algorithm) Require(entry.crc_text.size() == 2 * zk::InfoOf(*entry.algorithm).bytes);
      continue;
    }
    Require(!entry.algorithm);
    if (entry.escaped) {
      Require(list.form == zk::CrcList::Form::Columns);
      Require(zk::NeedsEscape(entry.name) || !zk::IsValidUtf8(entry.name));
      Require(zk::UnescapedName(zk::EscapedName(entry.name)) == entry.name);
    }
    if (list.form == zk::CrcList::Form::Sfv) {
      Require(list.algorithm == zk::Algorithm::Crc32 && entry.crc_text.size() == 8);
      for (const char c : entry.crc_text) Require((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
      continue;
    }
    Require(entry.escaped || entry.name.empty() ||
            static_cast<unsigned char>(entry.name.back()) > 0x20);
    if (utf8)
      Require(zk::Cp932Width(entry.crc_text) >= digits - 1 &&
              zk::Cp932Width(entry.crc_text) <= digits + 1);
    else
      Require(entry.crc_text.size() == digits);
  }
}

bool Same(const std::optional<zk::CrcList>& a, const std::optional<zk::CrcList>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (a->algorithm != b->algorithm || a->incomplete != b->incomplete || a->form != b->form ||
      a->cp932 != b->cp932 || a->entries.size() != b->entries.size())
    return false;
  for (std::size_t i = 0; i < a->entries.size(); ++i) {
    const zk::ListedFile& x = a->entries[i];
    const zk::ListedFile& y = b->entries[i];
    if (x.name != y.name || x.escaped != y.escaped || x.crc_text != y.crc_text ||
        x.algorithm != y.algorithm)
      return false;
  }
  return true;
}

// The longest line: its bytes before the LF (a CR included), or before the
// end of the text.
std::size_t LongestLine(std::string_view text) {
  std::size_t longest = 0;
  while (!text.empty()) {
    const std::size_t lf = std::min(text.find('\n'), text.size());
    longest = std::max(longest, lf);
    text.remove_prefix(std::min(lf + 1, text.size()));
  }
  return longest;
}

// The text that the reader reads in `bytes`: without a UTF-8 byte order
// mark, and a UTF-16 text (after its mark) converted into UTF-8; nothing
// for one that is no UTF-16.
std::optional<std::string> TextOf(const std::string& bytes, bool& utf16) {
  utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  if (!utf16) return bytes;
  return zk::ConvertText(std::string_view(bytes).substr(2),
                         bytes[0] == '\xFF' ? zk::Encoding::Utf16Le : zk::Encoding::Utf16Be,
                         zk::Encoding::Utf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  bool utf16 = false;
  const std::optional<std::string> text = TextOf(bytes, utf16);

  const std::optional<zk::CrcList> whole = zk::ReadCrcList(bytes);
  if (whole) RequireSound(*whole, *text);
  // UTF-16 that is no text is no list.
  if (!text) Require(!whole);

  // The piece size and the limit follow from the input, so that the seeds
  // stay plain lists: the limit at the longest line, just below it, well
  // below it, or the program's own.
  const std::size_t longest = text ? LongestLine(*text) : 0;
  const std::size_t limits[] = {zk::kMaxListLine, longest, longest > 0 ? longest - 1 : 0,
                                longest / 2};
  const std::size_t limit = std::min(limits[size % 4], zk::kMaxListLine);
  const std::size_t piece = size / 4 % 64 + 1;
  std::size_t given = 0;
  int starts = 1;
  const std::optional<zk::CrcList> in_pieces = zk::ReadCrcList(
      [&](char* buffer, std::size_t room) {
        // One line's room at most; UTF-16 is read in pieces of its own to
        // be converted, as many bytes as a line at most.
        Require(room > 0 && (room <= limit + 1 || (utf16 && room <= 64 * 1024)));
        const std::size_t n = std::min({room, piece, bytes.size() - given});
        bytes.copy(buffer, n, given);
        given += n;
        return n;
      },
      [&] {
        // Each start but the first rules out a reading, or the text as
        // UTF-8: four at most.
        Require(++starts <= 5);
        given = 0;
      },
      limit);
  if (!text || longest > limit)
    Require(!in_pieces);
  else
    Require(Same(in_pieces, whole));
  return 0;
}
