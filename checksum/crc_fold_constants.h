#pragma once

// Constants of the carry-less multiplication kernels, derived at compile time
// from the polynomial, so that every figure can be traced to its definition.
//
// Both checksums are reflected CRCs: the first bit of a byte is its lowest,
// and the register's bit 0 stands for the highest power of x. Loaded little
// endian into a 128-bit register, 16 message bytes therefore hold x^127 in
// bit 0 down to x^0 in bit 127. A carry-less multiply of two 64-bit lanes
// whose bit i stands for x^(63-i) gives a 128-bit product whose bit m stands
// for x^(126-m): in the 128-bit convention the product is A*B*x, one extra
// power of x that every constant below takes into account.
//
// Folding. A 128-bit block X = H*x^64 + L (H in the low lane, L in the high
// lane) that lies F bits before the data it is merged into contributes
// X*x^F = H*x^(64+F) + L*x^F. A 33-bit constant K placed in lane bits 0..32
// stands for K*x^31, so clmul(H, K) = H*K*x^32 and clmul(L, K') = L*K'*x^32.
// The products are congruent to the wanted terms modulo P when
//   K  = x^(F+32) mod P   (multiplies the low lane, H)
//   K' = x^(F-32) mod P   (multiplies the high lane, L)
// and they have at most 96 bits, so they XOR straight onto the next block.
// A remainder K of degree below 32 lands in bits 1..32 of the constant: it is
// the 32-bit reflected remainder shifted left by one (Reflect33 below).
//
// Final reduction of the last 128-bit block X to the 32-bit register, which
// is X*x^32 mod P:
//   1. X*x^32 = H*x^96 + L*x^32 == H*(x^96 mod P) + L*x^32 =: T, 96 bits.
//      clmul(H, Reflect33(x^96 mod P)) is that first term times x^32, and
//      the high lane moved into the low lane is L*x^64, the second term
//      times x^32: the register holds T*x^32.
//   2. T = A*x^64 + B with A of 32 bits: A*x^64 == A*(x^64 mod P) leaves a
//      64-bit value S = A*(x^64 mod P) + B.
//   3. Barrett: S = Sh*x^32 + Sl, quotient q = floor(Sh*mu / x^32) with
//      mu = floor(x^64 / P), remainder Sl + (q*P mod x^32). Both mu and P are
//      33-bit polynomials and are used in their reflected 33-bit form.
//
// CRC-16/MCRF4XX runs through the same code as a 32-bit CRC with the
// polynomial Q = P16 * x^16 (reflected 0x00008408): a 32-bit register whose
// high half is zero behaves bit for bit like the 16-bit register, because
// every remainder modulo Q of a multiple of x^16 is x^16 times the remainder
// modulo P16. Q need not be irreducible for folding or Barrett reduction.

#include <cstdint>

namespace zk::crc::detail {

// Polynomials of degree up to 64 in "normal" form: bit d is the coefficient
// of x^d.

// The full 33-bit polynomial from its reflected 32-bit form (x^32 implied).
consteval std::uint64_t NormalPoly(std::uint32_t reflected) {
  std::uint64_t p = std::uint64_t{1} << 32;
  for (int d = 0; d < 32; ++d)
    if (reflected >> (31 - d) & 1) p |= std::uint64_t{1} << d;
  return p;
}

// x^n mod P.
consteval std::uint64_t XPowMod(unsigned n, std::uint64_t p) {
  std::uint64_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r >> 32 & 1) r ^= p;
  }
  return r;
}

// floor(x^64 / P) by long division; a polynomial of degree 32.
consteval std::uint64_t QuotientX64(std::uint64_t p) {
  // The running remainder has at most 65 bits: its top bit is kept apart.
  std::uint64_t q = 0;
  std::uint64_t low = 0;  // bits 0..63 of the remainder
  bool top = true;        // bit 64: x^64 itself
  for (int b = 64; b >= 32; --b) {
    const bool set = b == 64 ? top : (low >> b & 1);
    if (!set) continue;
    q |= std::uint64_t{1} << (b - 32);
    if (b == 64)
      top = false, low ^= p << 32;  // p << 32 loses only x^64, cleared above
    else
      low ^= p << (b - 32);
  }
  return q;
}

// The reflected 33-bit form used as a carry-less multiplier: bit 32-d holds
// the coefficient of x^d.
consteval std::uint64_t Reflect33(std::uint64_t v) {
  std::uint64_t r = 0;
  for (int d = 0; d <= 32; ++d)
    if (v >> d & 1) r |= std::uint64_t{1} << (32 - d);
  return r;
}

// The two multipliers that move a 128-bit block F bits further on.
struct FoldPair {
  std::uint64_t low_lane;   // Reflect33(x^(F+32) mod P), multiplies bits 0..63
  std::uint64_t high_lane;  // Reflect33(x^(F-32) mod P), multiplies bits 64..127
};

consteval FoldPair MakePair(unsigned distance_bits, std::uint64_t p) {
  return {Reflect33(XPowMod(distance_bits + 32, p)), Reflect33(XPowMod(distance_bits - 32, p))};
}

struct FoldConstants {
  // Fold distances: one 128-bit lane onto the next (128), the lanes of a
  // 256-bit or 512-bit register onto its last lane (128, 256, 384), and
  // whole registers over the stride of an unrolled loop (512 up to 4096).
  FoldPair by128, by256, by384, by512, by1024, by2048, by4096;
  std::uint64_t x96;   // Reflect33(x^96 mod P): step 1 of the reduction
  std::uint64_t x64;   // Reflect33(x^64 mod P): step 2 of the reduction
  std::uint64_t mu;    // Reflect33(floor(x^64 / P)): the Barrett quotient
  std::uint64_t poly;  // Reflect33(P): the Barrett product
};

consteval FoldConstants MakeFoldConstants(std::uint32_t reflected_poly) {
  const std::uint64_t p = NormalPoly(reflected_poly);
  return {MakePair(128, p),
          MakePair(256, p),
          MakePair(384, p),
          MakePair(512, p),
          MakePair(1024, p),
          MakePair(2048, p),
          MakePair(4096, p),
          Reflect33(XPowMod(96, p)),
          Reflect33(XPowMod(64, p)),
          Reflect33(QuotientX64(p)),
          Reflect33(p)};
}

// CRC-32/ISO-HDLC: not folded by these kernels (ISA-L sums it), but the
// figures published for it check the derivation that CRC-16's come from.
inline constexpr FoldConstants kCrc32Fold = MakeFoldConstants(0xEDB88320);
// CRC-16/MCRF4XX as a 32-bit CRC over Q = P16 * x^16 (see above).
inline constexpr FoldConstants kCrc16Fold = MakeFoldConstants(0x00008408);

// Cross-checks against the figures published with the folding method for
// CRC-32 (the 4 x 128-bit stride, the single stride and the reduction).
static_assert(kCrc32Fold.by512.low_lane == 0x154442BD4 &&
              kCrc32Fold.by512.high_lane == 0x1C6E41596);
static_assert(kCrc32Fold.by128.low_lane == 0x1751997D0 &&
              kCrc32Fold.by128.high_lane == 0x0CCAA009E);
static_assert(kCrc32Fold.x96 == 0x0CCAA009E && kCrc32Fold.x64 == 0x163CD6124);
static_assert(kCrc32Fold.mu == 0x1F7011641 && kCrc32Fold.poly == 0x1DB710641);
// For Q the reflected polynomial is the 16-bit one shifted up by one bit with
// the x^32 term in bit 0, just as for CRC-32.
static_assert(kCrc16Fold.poly == (0x8408u << 1 | 1));

}  // namespace zk::crc::detail
