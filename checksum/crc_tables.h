#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zk {

// Table of CRC-16/MCRF4XX (reflected polynomial 0x8408): entry i is i after
// eight right shifts, each one that drops a 1 bit followed by an XOR with the
// polynomial. Computed by the compiler, so the table is filled before any
// code runs and nothing at start-up can be forgotten.
inline constexpr std::array<std::uint16_t, 256> Crc16Table = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned v = i;
    for (int k = 0; k < 8; ++k) v = (v & 1) ? (v >> 1) ^ 0x8408 : v >> 1;
    table[i] = static_cast<std::uint16_t>(v);
  }
  return table;
}();
static_assert(Crc16Table[0] == 0x0000 && Crc16Table[1] == 0x1189 && Crc16Table[128] == 0x8408 &&
                  Crc16Table[255] == 0x0F78,
              "published entries of the CRC-16/MCRF4XX table");

}  // namespace zk
