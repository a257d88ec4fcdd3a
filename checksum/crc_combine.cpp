#include "checksum/crc_combine.h"

#include <cstddef>

#include "checksum/chunk.h"

namespace zk {

namespace {

// Both CRCs are reflected: bit W-1 of a register holds the coefficient of
// x^0 and bit 0 that of x^(W-1). The arithmetic below is in GF(2)[x] modulo
// the polynomial, in that representation.
template <typename Reg, Reg kPoly>
struct Reflected {
  static constexpr int kWidth = sizeof(Reg) * 8;
  static constexpr Reg kOne = static_cast<Reg>(Reg{1} << (kWidth - 1));  // x^0

  // a * b mod P: b is multiplied by x once for every coefficient of a,
  // lowest power first, and added wherever a has a 1.
  static constexpr Reg Multiply(Reg a, Reg b) {
    Reg product = 0;
    for (Reg m = kOne; m != 0; m = static_cast<Reg>(m >> 1)) {
      if (a & m) {
        product ^= b;
        if ((a & static_cast<Reg>(m - 1)) == 0) break;
      }
      b = (b & 1) ? static_cast<Reg>((b >> 1) ^ kPoly) : static_cast<Reg>(b >> 1);
    }
    return product;
  }

  // x^(8 n) mod P, by squaring: x^(2^k) for every bit k of 8 n.
  static constexpr Reg XPowerOfBytes(std::uint64_t n) {
    Reg result = kOne;
    Reg square = static_cast<Reg>(kOne >> 8);  // x^8
    for (; n != 0; n >>= 1) {
      if (n & 1) result = Multiply(result, square);
      square = Multiply(square, square);
    }
    return result;
  }
};

using Crc32Field = Reflected<std::uint32_t, 0xEDB88320u>;
using Crc16Field = Reflected<std::uint16_t, 0x8408>;

// Callers combine block after block of one length (64 KiB), so the power of
// the latest length is kept: it costs some forty multiplications to make
// and one to use.
template <typename Field>
auto CachedPower(std::uint64_t len) {
  thread_local std::uint64_t cached_len = 0;
  thread_local auto cached_power = Field::kOne;
  if (len != cached_len) {
    cached_power = Field::XPowerOfBytes(len);
    cached_len = len;
  }
  return cached_power;
}

// The multiplication by x^(8 n) for one n, a byte of the register at a
// time, its tables made by the compiler: the product is linear in the register, so it is the sum of the
// products of its bytes, each looked up. The passes combine a CRC per
// 64 KiB chunk, tens of thousands a second: the bit by bit multiplication
// above would take a few percent of a pass on one thread.
template <typename Field, typename Reg>
class PowerTable {
 public:
  explicit constexpr PowerTable(std::uint64_t n) {
    const Reg power = Field::XPowerOfBytes(n);
    for (std::size_t i = 0; i < sizeof(Reg); ++i)
      for (unsigned b = 0; b < 256; ++b)
        rows_[i][b] = Field::Multiply(static_cast<Reg>(Reg(b) << (8 * i)), power);
  }
  constexpr Reg Times(Reg a) const {
    Reg product = 0;
    for (std::size_t i = 0; i < sizeof(Reg); ++i) product ^= rows_[i][(a >> (8 * i)) & 0xFF];
    return product;
  }

 private:
  Reg rows_[sizeof(Reg)][256] = {};
};

}  // namespace

std::uint32_t Crc32Combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t len_b) {
  // The initial value and the final XOR are both all ones, so they cancel:
  // CRC(A B) = CRC(A) x^(8 len_b) + CRC(B).
  if (len_b == kChunkSize) {
    static constexpr PowerTable<Crc32Field, std::uint32_t> chunk(kChunkSize);
    return chunk.Times(crc_a) ^ crc_b;
  }
  return Crc32Field::Multiply(crc_a, CachedPower<Crc32Field>(len_b)) ^ crc_b;
}

std::uint16_t Crc16Combine(std::uint16_t crc_a, std::uint16_t crc_b, std::uint64_t len_b) {
  // Initial value all ones, no final XOR: B's CRC carries the initial
  // value's own shifted trace, which A's register replaces.
  // CRC(A B) = (CRC(A) + FFFF) x^(8 len_b) + CRC(B).
  const auto a = static_cast<std::uint16_t>(crc_a ^ 0xFFFF);
  if (len_b == kChunkSize) {
    static constexpr PowerTable<Crc16Field, std::uint16_t> chunk(kChunkSize);
    return static_cast<std::uint16_t>(chunk.Times(a) ^ crc_b);
  }
  return static_cast<std::uint16_t>(Crc16Field::Multiply(a, CachedPower<Crc16Field>(len_b)) ^
                                    crc_b);
}

}  // namespace zk
