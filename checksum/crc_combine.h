#pragma once

#include <cstdint>

#include "checksum/crc_width.h"

namespace zk {

// The CRC of the concatenation A B from the CRC of A, the CRC of B and the
// length of B, without the bytes: the register of A is carried through
// len_b zero bytes (a multiplication by x^(8 len_b) modulo the polynomial)
// and laid over B's CRC. This lets a whole-file CRC be put together from
// the block CRCs already computed, so that the file is read only once.
std::uint32_t Crc32Combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t len_b);
std::uint16_t Crc16Combine(std::uint16_t crc_a, std::uint16_t crc_b, std::uint64_t len_b);

// Either width, for the callers that handle both forms of the block
// repair; the CRC-16 travels in the low bits. EmptyCrc is the CRC of no
// bytes, the start of a combination.
constexpr std::uint32_t EmptyCrc(CrcWidth width) { return width == CrcWidth::Crc32 ? 0u : 0xFFFFu; }
inline std::uint32_t CrcCombine(CrcWidth width, std::uint32_t crc_a, std::uint32_t crc_b,
                                std::uint64_t len_b) {
  return width == CrcWidth::Crc32 ? Crc32Combine(crc_a, crc_b, len_b)
                                  : Crc16Combine(static_cast<std::uint16_t>(crc_a),
                                                 static_cast<std::uint16_t>(crc_b), len_b);
}

}  // namespace zk
