/*
 * Pads text and finds columns in CP932 widths, so that what the writer lays out the reader finds
 * again. In a CP932 line columns are plain byte offsets; in UTF-8 they are counted character by
 * character.
 */
#include "crclist/columns.h"

#include <algorithm>
#include <cctype>

#include "core/text.h"

namespace zk {

namespace {

// Length of the UTF-8 sequence that starts with `lead`, in text known to be
// valid UTF-8.
std::size_t Utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::string PadRight(const std::string& text, std::size_t width) {
  const std::size_t have = Cp932Width(text);
  if (have >= width) return text;
  return text + std::string(width - have, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
  const std::size_t have = Cp932Width(text);
  if (have >= width) return text;
  return std::string(width - have, ' ') + text;
}

bool IsHexText(std::string_view text) {
  // An empty text passes too.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsCp932Lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t Columns::ByteAt(std::string_view line, std::size_t column) const {
  if (!utf8_) return column <= line.size() ? column : kNone;
  std::size_t at = 0;
  std::size_t width = 0;
  while (width < column && at < line.size()) {
    const std::size_t length = Utf8Length(static_cast<unsigned char>(line[at]));
    width += length == 1 ? 1 : Cp932Width(std::string(line.substr(at, length)));
    at += length;
  }
  // A wide character may overshoot: for column 3 and two three-byte characters of width 2, the
  // width goes 2, 4 and byte 6 is returned.
  return width >= column ? at : kNone;
}

std::size_t Columns::Width(std::string_view line) const {
  return utf8_ ? Cp932Width(std::string(line)) : line.size();
}

std::size_t Columns::Find(std::string_view line, std::string_view word) const {
  if (utf8_) return line.find(word);
  for (std::size_t at = 0; at < line.size();) {
    if (line.substr(at, word.size()) == word) return at;
    // A second byte may equal an ASCII letter, so both are skipped; a lead byte ending the line
    // moves past its end, which stops the loop.
    at += IsCp932Lead(static_cast<unsigned char>(line[at])) ? 2 : 1;
  }
  return kNone;
}

}  // namespace zk
