#pragma once

// The two CRC widths of the program, CRC-16/MCRF4XX and CRC-32/ISO-HDLC, and
// what follows from a width. Code that handles both widths carries a CRC in
// a std::uint32_t, the CRC-16 in its low 16 bits.

#include <cstdint>
#include <string>

#include "core/text.h"

namespace zk {

enum class CrcWidth { Crc16 = 16, Crc32 = 32 };

// The bits of a std::uint32_t that a CRC of `width` occupies.
constexpr std::uint32_t CrcMask(CrcWidth width) {
  return width == CrcWidth::Crc32 ? 0xFFFFFFFFu : 0xFFFFu;
}

// The hexadecimal digits of a CRC of `width` written in full: 8 or 4.
constexpr int HexDigits(CrcWidth width) { return width == CrcWidth::Crc32 ? 8 : 4; }

// A CRC as every list and tag writes it: HexDigits(width) upper-case
// hexadecimal digits, leading zeros included.
inline std::string CrcHexText(std::uint32_t crc, CrcWidth width) {
  return HexText(crc & CrcMask(width), HexDigits(width));
}

}  // namespace zk
