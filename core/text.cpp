#include "core/text.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "system/text_conversion.h"

namespace zk {

namespace {

// Length of the UTF-8 sequence that starts with `lead`, 0 when `lead` cannot
// start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::size_t ValidSequenceAt(std::string_view s, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t len = SequenceLength(p[i]);
  if (len == 0 || i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k)
    if ((p[i + k] & 0xC0) != 0x80) return 0;
  if (len == 3) {
    if (p[i] == 0xE0 && p[i + 1] < 0xA0) return 0;   // overlong
    if (p[i] == 0xED && p[i + 1] >= 0xA0) return 0;  // surrogates
  } else if (len == 4) {
    if (p[i] == 0xF0 && p[i + 1] < 0x90) return 0;   // overlong
    if (p[i] == 0xF4 && p[i + 1] >= 0x90) return 0;  // beyond U+10FFFF
  }
  return len;
}

std::size_t Cp932Width(const std::string& utf8) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t len = ValidSequenceAt(utf8, i);
    if (len == 1) {
      width += 1;
    } else if (len == 0) {
      // A stray byte stands for one unknown character.
      width += 2;
      len = 1;
    } else {
      std::optional<std::string> encoded =
          ConvertText(std::string_view(utf8).substr(i, len), Encoding::Utf8, Encoding::Cp932);
      width += encoded && encoded->size() == 1 ? 1 : 2;
    }
    i += len;
  }
  return width;
}

std::optional<std::string> Utf8ToCp932(const std::string& utf8) {
  if (!IsValidUtf8(utf8)) return std::nullopt;
  return ConvertText(utf8, Encoding::Utf8, Encoding::Cp932);
}

std::optional<std::string> Cp932ToUtf8(const std::string& cp932) {
  return ConvertText(cp932, Encoding::Cp932, Encoding::Utf8);
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t len = ValidSequenceAt(bytes, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::optional<std::string> Utf8ToCp932Exactly(const std::string& utf8) {
  std::optional<std::string> encoded = Utf8ToCp932(utf8);
  if (!encoded || Cp932ToUtf8(*encoded) != utf8) return std::nullopt;
  return encoded;
}

namespace {

// The characters that CP932 takes one way only, each with the character
// it comes back as: the first of a pair is what a Unicode source writes,
// the second what a CP932 round trip (and so a Windows tool) writes.
constexpr std::pair<std::string_view, std::string_view> kOneWayCp932[] = {
    {"\u2014", "\u2015"},  // format text: EM DASH, HORIZONTAL BAR
    {"\u301C", "\uFF5E"},  // format text: WAVE DASH, FULLWIDTH TILDE
    {"\u2016", "\u2225"},  // format text: DOUBLE VERTICAL LINE, PARALLEL TO
    {"\u2212", "\uFF0D"},  // format text: MINUS SIGN, FULLWIDTH HYPHEN-MINUS
    {"\u00A2", "\uFFE0"},  // format text: CENT SIGN, FULLWIDTH CENT SIGN
    {"\u00A3", "\uFFE1"},  // format text: POUND SIGN, FULLWIDTH POUND SIGN
    {"\u00AC", "\uFFE2"},  // format text: NOT SIGN, FULLWIDTH NOT SIGN
    {"\u00A5", "\\"},      // format text: YEN SIGN, the backslash of its byte 0x5C
    {"\u203E", "~"},       // format text: OVERLINE, the tilde of its byte 0x7E
};

// `utf8` with every character of a pair spelled as the pair's `second`
// (or `first`) side has it.
std::string Respelled(std::string_view utf8, bool to_second) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    bool replaced = false;
    for (const auto& [unicode, cp932] : kOneWayCp932) {
      const std::string_view from = to_second ? unicode : cp932;
      if (utf8.substr(i, from.size()) == from) {
        out += to_second ? cp932 : unicode;
        i += from.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += utf8[i++];
  }
  return out;
}

}  // namespace

std::vector<std::string> OtherCp932Spellings(const std::string& utf8) {
  std::vector<std::string> spellings;
  for (const bool to_second : {true, false}) {
    std::string other = Respelled(utf8, to_second);
    if (other != utf8 && (spellings.empty() || spellings.front() != other))
      spellings.push_back(std::move(other));
  }
  return spellings;
}

std::string RecordedNameBytes(const std::string& utf8) {
  if (std::optional<std::string> cp932 = Utf8ToCp932Exactly(utf8)) return *cp932;
  return utf8;
}

std::string RecordedNameText(const std::string& bytes) {
  // Pure ASCII and UTF-8 names are shown as they are; CP932 names from a
  // Windows peer are decoded; anything else keeps its readable parts.
  if (IsValidUtf8(bytes)) return bytes;
  if (std::optional<std::string> text = Cp932ToUtf8(bytes)) return *text;
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t len = ValidSequenceAt(bytes, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";  // format text: U+FFFD, the replacement character
      i += 1;
    } else {
      out.append(bytes, i, len);
      i += len;
    }
  }
  return out;
}

std::string SizeText(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma wherever a multiple of three digits remains.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string HexText(std::uint64_t value, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*llX", digits, static_cast<unsigned long long>(value));
  return buffer;
}

std::size_t TextPos(const std::string& needle, const std::string& haystack) {
  std::string::size_type at = haystack.find(needle);
  return at == std::string::npos ? 0 : at + 1;
}

}  // namespace zk
