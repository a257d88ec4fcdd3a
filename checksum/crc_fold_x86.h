#pragma once

// Building blocks of the folding kernels, shared by the files that are
// compiled for one instruction set each. Everything here has internal
// linkage: a function compiled with AVX-512 enabled must never be picked by
// the linker for code that runs on a machine without it.
//
// The conventions and the derivation of every constant are explained in
// crc_fold_constants.h.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "checksum/crc_fold_constants.h"

// The loops over the registers in flight carry "#pragma GCC unroll": the
// registers must stay in registers, and a rolled loop keeps them in memory.

namespace zk::crc::detail {
namespace {

// The bytes not folded yet.
struct Bytes {
  const std::uint8_t* from;

  void Skip(std::size_t n) { from += n; }
};

inline __m128i Take128(const Bytes& b, std::size_t at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.from + at));
}

// The two multipliers of a fold in one register: low lane for bits 0..63 of
// the block, high lane for bits 64..127.
inline __m128i Pair128(const FoldPair& k) {
  return _mm_set_epi64x(static_cast<long long>(k.high_lane), static_cast<long long>(k.low_lane));
}

// x moved forward by the distance of k, ready to be XORed onto later data.
inline __m128i Fold128(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// The register for the last block x: x*x^32 mod P.
inline std::uint32_t Reduce128(__m128i x, const FoldConstants& k) {
  const __m128i x96 = _mm_set_epi64x(0, static_cast<long long>(k.x96));
  const __m128i x64 = _mm_set_epi64x(0, static_cast<long long>(k.x64));
  const __m128i mu = _mm_set_epi64x(0, static_cast<long long>(k.mu));
  const __m128i poly = _mm_set_epi64x(0, static_cast<long long>(k.poly));
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  // 128 -> 96 bits: the low lane times x^96 mod P, plus the high lane.
  __m128i y = _mm_xor_si128(_mm_clmulepi64_si128(x, x96, 0x00), _mm_srli_si128(x, 8));
  // 96 -> 64 bits: the top 32 bits (register bits 0..31) times x^64 mod P,
  // plus the other 64 bits, moved down to the low lane.
  __m128i s =
      _mm_xor_si128(_mm_srli_si128(y, 4), _mm_clmulepi64_si128(_mm_and_si128(y, low32), x64, 0x00));
  // Barrett: quotient from the top 32 bits, then the remainder lands in bits
  // 32..63.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(s, low32), mu, 0x00);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(s, t), 1));
}

// Folds the remaining whole 16-byte blocks into x, which holds all data
// before them, and reduces. n is a multiple of 16, possibly 0.
inline std::uint32_t Finish128(__m128i x, Bytes b, std::size_t n, const FoldConstants& k) {
  const __m128i k128 = Pair128(k.by128);
  for (; n >= 16; b.Skip(16), n -= 16) x = _mm_xor_si128(Fold128(x, k128), Take128(b, 0));
  return Reduce128(x, k);
}

// The 128-bit kernel: eight blocks in flight so that the multiplier's latency
// is hidden. n is a multiple of 16, at least 16.
inline std::uint32_t Fold128Kernel(std::uint32_t reg, Bytes b, std::size_t n,
                                   const FoldConstants& k) {
  // The register enters as an XOR onto the first 32 message bits.
  __m128i first = _mm_xor_si128(Take128(b, 0), _mm_cvtsi32_si128(static_cast<int>(reg)));
  b.Skip(16);
  n -= 16;
  if (n < 112) return Finish128(first, b, n, k);

  __m128i x[8];
  x[0] = first;
#pragma GCC unroll 16
  for (int i = 1; i < 8; ++i) x[i] = Take128(b, 16 * (i - 1));
  b.Skip(112);
  n -= 112;
  const __m128i k1024 = Pair128(k.by1024);
  for (; n >= 128; b.Skip(128), n -= 128)
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i) x[i] = _mm_xor_si128(Fold128(x[i], k1024), Take128(b, 16 * i));
  const __m128i k128 = Pair128(k.by128);
#pragma GCC unroll 16
  for (int i = 0; i < 7; ++i) x[i + 1] = _mm_xor_si128(x[i + 1], Fold128(x[i], k128));
  return Finish128(x[7], b, n, k);
}

}  // namespace
}  // namespace zk::crc::detail
