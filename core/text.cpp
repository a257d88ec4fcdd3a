#include "core/text.h"

#include <errno.h>
#include <iconv.h>

#include <cstdio>
#include <string_view>

namespace zk {

namespace {

// An iconv descriptor kept for the life of the thread: opening one costs far
// more than converting a file name.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> Convert(std::string_view in) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    while (src_left > 0) {
      if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) {
          std::size_t used = out.size() - dst_left;
          out.resize(out.size() * 2);
          dst = out.data() + used;
          dst_left = out.size() - used;
          continue;
        }
        return std::nullopt;  // EILSEQ or EINVAL: no form on the other side
      }
    }
    if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1))
      return std::nullopt;
    out.resize(out.size() - dst_left);
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& ToCp932() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

Converter& FromCp932() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 when `lead` cannot
// start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Length of the valid UTF-8 sequence at s[i], 0 when it is invalid.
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

}  // namespace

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
      std::optional<std::string> encoded = ToCp932().Convert(std::string_view(utf8).substr(i, len));
      width += encoded && encoded->size() == 1 ? 1 : 2;
    }
    i += len;
  }
  return width;
}

std::optional<std::string> Utf8ToCp932(const std::string& utf8) {
  if (!IsValidUtf8(utf8)) return std::nullopt;
  return ToCp932().Convert(utf8);
}

std::optional<std::string> Cp932ToUtf8(const std::string& cp932) {
  return FromCp932().Convert(cp932);
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t len = ValidSequenceAt(bytes, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string RecordedNameBytes(const std::string& utf8) {
  if (std::optional<std::string> cp932 = Utf8ToCp932(utf8)) return *cp932;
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

std::string LogName(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace zk
