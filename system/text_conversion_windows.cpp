#include <windows.h>

#include "system/text_conversion.h"

namespace zk {

namespace {

// The system's converters go through UTF-16; each refuses, rather than
// guesses, a byte that is no text and a character that has no form.
constexpr UINT kCp932 = 932;

std::optional<std::wstring> ToUtf16(std::string_view text, UINT code_page) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length =
      ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> FromUtf16(std::wstring_view wide, UINT code_page) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // CP932 takes no flag against invalid input, only the report of a
  // character it had to replace, and no best fit ("ä" to "a").
  const DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL replaced = FALSE;
  BOOL* const report = code_page == CP_UTF8 ? nullptr : &replaced;
  const int length =
      ::WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, report);
  if (length == 0 || replaced) return std::nullopt;
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, flags, wide.data(), size, text.data(), length, nullptr, report);
  return text;
}

// UTF-16 bytes in either order as the system's UTF-16; nothing for a text
// cut inside a unit.
std::optional<std::wstring> Utf16Units(std::string_view bytes, bool big_endian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::wstring units(bytes.size() / 2, L'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<wchar_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  }
  return units;
}

}  // namespace

std::optional<std::string> ConvertText(std::string_view text, Encoding from, Encoding to) {
  if (from == to) return std::string(text);
  if (from == Encoding::Utf8 && to == Encoding::Cp932) {
    const std::optional<std::wstring> wide = ToUtf16(text, CP_UTF8);
    if (!wide) return std::nullopt;
    return FromUtf16(*wide, kCp932);
  }
  if (to != Encoding::Utf8) return std::nullopt;
  std::optional<std::wstring> wide;
  switch (from) {
    case Encoding::Cp932:
      wide = ToUtf16(text, kCp932);
      break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
      wide = Utf16Units(text, from == Encoding::Utf16Be);
      break;
    case Encoding::Utf8:
      break;
  }
  if (!wide) return std::nullopt;
  return FromUtf16(*wide, CP_UTF8);
}

}  // namespace zk
