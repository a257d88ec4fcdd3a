#pragma once

// Little-endian fields at fixed positions, as both binary formats of the
// block repair store their numbers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "system/file.h"

namespace zk::repair {

inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A 32-bit field read from or written to a file at a position; a field
// beyond the end of the file raises like every short read.
std::uint32_t ReadU32At(File& file, std::int64_t position);
void WriteU32At(File& file, std::int64_t position, std::uint32_t value);

// `n` bytes at `position` of a file's first bytes, already read into
// memory. Raises "ファイルの末尾以降を読み込みました" when they end first, as
// reading the field from the file would.
std::span<const std::uint8_t> BytesAt(std::span<const std::uint8_t> bytes, std::uint64_t position,
                                      std::uint64_t n);

// Text up to the first zero byte: how magic fields and name buffers are read.
std::string UpToZero(std::span<const std::uint8_t> bytes);

}  // namespace zk::repair
