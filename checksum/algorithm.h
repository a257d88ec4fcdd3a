#pragma once

// The algorithms a list of checksums can be made with: the program's two
// CRCs, as designed, and the hashes that people publish and trade files
// with, from the libraries that implement them (checksum/hash_digest.cpp).
// Every digest is one of these kinds.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "checksum/crc_width.h"
#include "checksum/digest.h"

namespace zk {

enum class Algorithm { Crc16, Crc32, Md5, Sha1, Sha256, Sha512, Blake2b, Xxh3, Xxh128 };

struct AlgorithmInfo {
  Algorithm algorithm;
  // The name a list's column heading and a BSD line carry ("SHA256").
  std::string_view name;
  // The command line's word for it (--algorithm sha256).
  std::string_view flag;
  // The bytes of its value; twice as many hexadecimal digits.
  std::size_t bytes;
};

// Every algorithm, the two CRCs first, as the controls offer them.
std::span<const AlgorithmInfo> Algorithms();
const AlgorithmInfo& InfoOf(Algorithm algorithm);
std::optional<Algorithm> AlgorithmOfFlag(std::string_view flag);

// The CRC of a CRC algorithm; nothing for a hash.
constexpr std::optional<CrcWidth> CrcWidthOf(Algorithm algorithm) {
  if (algorithm == Algorithm::Crc32) return CrcWidth::Crc32;
  if (algorithm == Algorithm::Crc16) return CrcWidth::Crc16;
  return std::nullopt;
}

// The kind of digest that sums with `algorithm`.
const DigestKind& DigestOf(Algorithm algorithm);

// A value as a list holds it: a CRC in upper-case digits, as every list
// and tag of the program has written CRCs; a hash in lower-case digits, as
// the sums that people publish and compare by eye are written.
std::string DigestText(Algorithm algorithm, const DigestValue& value);

}  // namespace zk
