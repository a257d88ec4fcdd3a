// Compiled with -mavx512f -mavx512vl -mavx512bw -mvpclmulqdq (and the
// 128-bit sets) only.

#include "checksum/crc_fold.h"
#include "checksum/crc_fold_x86.h"

namespace zk::crc::detail {
namespace {

// Registers in flight in the main loop: enough independent folds to cover
// the multiplier's latency.
constexpr int kRegs = 4;
constexpr std::size_t kStride = 64 * kRegs;  // bytes per step of the main loop

inline __m512i Take512(const Bytes& b, std::size_t at) { return _mm512_loadu_si512(b.from + at); }

// The same pair in all four 128-bit lanes.
inline __m512i Pair512(const FoldPair& k) {
  const auto lo = static_cast<long long>(k.low_lane);
  const auto hi = static_cast<long long>(k.high_lane);
  return _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
}

// x moved forward and XORed onto data, the two XORs in one instruction.
inline __m512i Fold512Onto(__m512i x, __m512i k, __m512i data) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00),
                                   _mm512_clmulepi64_epi128(x, k, 0x11), data, 0x96);
}

std::uint32_t Fold(std::uint32_t reg, Bytes b, std::size_t n, const FoldConstants& k) {
  // Short runs do not pay for the longer set-up and reduction.
  if (n < 2 * kStride) return Fold128Kernel(reg, b, n, k);

  __m512i x[kRegs];
  x[0] = _mm512_xor_si512(Take512(b, 0),
                          _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
#pragma GCC unroll 16
  for (int i = 1; i < kRegs; ++i) x[i] = Take512(b, 64 * i);
  b.Skip(kStride);
  n -= kStride;
  // Each register moves kStride bytes = 2048 bits ahead per step.
  static_assert(kStride * 8 == 2048);
  const __m512i stride = Pair512(k.by2048);
  for (; n >= kStride; b.Skip(kStride), n -= kStride)
#pragma GCC unroll 16
    for (int i = 0; i < kRegs; ++i) x[i] = Fold512Onto(x[i], stride, Take512(b, 64 * i));

  // Registers onto their successor (512 bits on), then whole registers.
  const __m512i k512 = Pair512(k.by512);
#pragma GCC unroll 16
  for (int i = 0; i < kRegs - 1; ++i) x[i + 1] = Fold512Onto(x[i], k512, x[i + 1]);
  __m512i acc = x[kRegs - 1];
  for (; n >= 64; b.Skip(64), n -= 64) acc = Fold512Onto(acc, k512, Take512(b, 0));

  // Lanes 0, 1 and 2 lie 384, 256 and 128 bits before lane 3: fold each by
  // its distance (lane 3 gets zero multipliers), keep lane 3 as it is, and
  // XOR the four lanes together.
  const __m512i lanes = _mm512_inserti32x4(
      _mm512_inserti32x4(_mm512_inserti32x4(_mm512_setzero_si512(), Pair128(k.by384), 0),
                         Pair128(k.by256), 1),
      Pair128(k.by128), 2);
  const __m512i folded =
      Fold512Onto(acc, lanes, _mm512_maskz_mov_epi64(0xC0, acc));  // 0xC0: lane 3's qwords
  // The zero-masked extracts: the plain ones trip this compiler's
  // uninitialised-value warning.
  const __m256i halves = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(0xF, folded, 0),
                                          _mm512_maskz_extracti64x4_epi64(0xF, folded, 1));
  const __m128i last =
      _mm_xor_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
  return Finish128(last, b, n, k);
}

}  // namespace

std::uint32_t FoldVpclmulAvx512(std::uint32_t reg, const std::uint8_t* p, std::size_t n,
                                const FoldConstants& k) {
  return Fold(reg, Bytes{p}, n, k);
}

}  // namespace zk::crc::detail
