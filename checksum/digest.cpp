/*
 * Stores and compares finished digest values, and sums a buffer in one call by running a fresh
 * digest through start, update and finish.
 */
#include "checksum/digest.h"

#include <algorithm>
#include <stdexcept>

namespace zk {

// Input past 64 bytes is dropped silently; clamping before the cast keeps a length of 256 from
// wrapping to 0.
DigestValue::DigestValue(std::span<const std::uint8_t> bytes)
    : size_(static_cast<std::uint8_t>(std::min(bytes.size(), kMaxBytes))) {
  std::copy_n(bytes.begin(), size_, bytes_.begin());
}

std::string DigestValue::HexText() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * std::size_t{size_});
  for (const std::uint8_t byte : Bytes()) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0xF]);
  }
  return text;
}

// Compares only the bytes in use, as the rest are uninitialised; values of different lengths are
// unequal.
bool DigestValue::operator==(const DigestValue& other) const {
  return std::ranges::equal(Bytes(), other.Bytes());
}

// Empty() comes through here, so Update must accept a null pointer with length 0.
DigestValue DigestKind::Of(std::span<const std::uint8_t> bytes) const {
  const std::unique_ptr<Digest> digest = Start();
  digest->Update(bytes.data(), bytes.size());
  return digest->Finish();
}

DigestValue DigestKind::Combine(const DigestValue&, const DigestValue&, std::uint64_t) const {
  throw std::logic_error("a digest that does not combine was combined");
}

}  // namespace zk
