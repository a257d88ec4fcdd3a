#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zk {

// The columns of a CRC list, for its writer and its reader alike. Widths
// count CP932 widths (1 or 2 a character, see Cp932Width), so that a
// double-byte name takes two columns as in the fixed-pitch font of the
// log. Widths are not limited to 8 bits: a long name widens the column
// instead of breaking it.

// `text` followed by spaces up to `width`; a text as wide or wider comes
// back unchanged, never shortened.
std::string PadRight(const std::string& text, std::size_t width);
// The same with the spaces in front: right alignment.
std::string PadLeft(const std::string& text, std::size_t width);

// True when `text` is hexadecimal digits only, in either case: what a CRC
// column or an SFV's CRC holds, and no other line of a list does there.
bool IsHexText(std::string_view text);

// CP932 lead bytes: a byte in these ranges and the byte after it are one
// double-byte character.
bool IsCp932Lead(unsigned char byte);

// The columns of the lines of one list being read. In a CP932 list a
// column is a byte, as the original program counts; in a UTF-8 list a
// character takes the columns that it would take in CP932, so that a list
// saved in UTF-8 (its log held a character that CP932 lacks) keeps its
// columns.
class Columns {
 public:
  static constexpr std::size_t kNone = std::string_view::npos;

  explicit Columns(bool utf8) : utf8_(utf8) {}

  // The byte at which the character at or after column `column` (from 0)
  // starts: line.size() when the line ends there, kNone when the line ends
  // before.
  std::size_t ByteAt(std::string_view line, std::size_t column) const;
  // How many columns `line` takes.
  std::size_t Width(std::string_view line) const;
  // The byte of the first occurrence of `word`, exact in case, that starts
  // a character: an occurrence beginning on the second byte of a CP932
  // double-byte character does not count. kNone when there is none. (In
  // UTF-8 an ASCII word can only start a character.)
  std::size_t Find(std::string_view line, std::string_view word) const;

 private:
  bool utf8_;
};

}  // namespace zk
