#include "crclist/name_escape.h"

#include "core/text.h"

namespace zk {

namespace {

constexpr char kMark = '\\';
constexpr char kDigits[] = "0123456789ABCDEF";

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is no escape this writer makes
}

}  // namespace

bool NeedsEscape(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == kMark || name.back() == ' ') return true;
  for (const char c : name)
    if (IsControl(static_cast<unsigned char>(c))) return true;
  // A name in CP932 bytes is text to a Windows peer, and has always been
  // written decoded.
  return !IsValidUtf8(name) && !Cp932ToUtf8(std::string(name));
}

std::string EscapedName(std::string_view name) {
  // The blanks at the end are escaped all, so that none is lost and the
  // line shows how many there are.
  std::size_t blanks_from = name.size();
  while (blanks_from > 0 && name[blanks_from - 1] == ' ') --blanks_from;
  std::string text(1, kMark);
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    const std::size_t length = ValidSequenceAt(name, at);
    if (byte == kMark) {
      text += "\\\\";
    } else if (length == 0 || IsControl(byte) || at >= blanks_from) {
      text += "\\x";
      text += kDigits[byte >> 4];
      text += kDigits[byte & 0xF];
    } else {
      text.append(name.substr(at, length));
      at += length;
      continue;
    }
    ++at;
  }
  return text;
}

std::optional<std::string> UnescapedName(std::string_view text) {
  if (text.size() < 2 || text.front() != kMark) return std::nullopt;
  std::string name;
  for (std::size_t at = 1; at < text.size();) {
    if (text[at] != kMark) {
      name += text[at++];
      continue;
    }
    if (text.substr(at, 2) == "\\\\") {
      name += kMark;
      at += 2;
      continue;
    }
    if (text.size() - at < 4 || text[at + 1] != 'x') return std::nullopt;
    const int high = HexValue(text[at + 2]);
    const int low = HexValue(text[at + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    name += static_cast<char>(high << 4 | low);
    at += 4;
  }
  // Only the one escape of a name that needs it, or of one in CP932 bytes
  // beside its UTF-8 twin: any other text, a plain name that happens to
  // start with "\" included, is a name as it stands.
  if (!(NeedsEscape(name) || !IsValidUtf8(name)) || EscapedName(name) != text) return std::nullopt;
  return name;
}

}  // namespace zk
