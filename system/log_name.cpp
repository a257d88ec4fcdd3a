/*
 * Copies text byte by byte, spelling control bytes in hex: 0x1B gives \x1B.
 */
#include "system/log_name.h"

namespace zk {

std::string LogName(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would otherwise compare below 0x20.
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
