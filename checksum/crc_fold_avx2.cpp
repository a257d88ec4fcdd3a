// Compiled with -mavx2 -mvpclmulqdq (and the 128-bit sets) only.

#include "checksum/crc_fold.h"
#include "checksum/crc_fold_x86.h"

namespace zk::crc::detail {
namespace {

// Registers in flight in the main loop: enough independent folds to cover
// the multiplier's latency.
constexpr int kRegs = 8;
constexpr std::size_t kStride = 32 * kRegs;  // bytes per step of the main loop

inline __m256i Take256(const Bytes& b, std::size_t at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.from + at));
}

// The same pair in both 128-bit lanes.
inline __m256i Pair256(const FoldPair& k) { return _mm256_broadcastsi128_si256(Pair128(k)); }

inline __m256i Fold256(__m256i x, __m256i k) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00),
                          _mm256_clmulepi64_epi128(x, k, 0x11));
}

std::uint32_t Fold(std::uint32_t reg, Bytes b, std::size_t n, const FoldConstants& k) {
  // Short runs do not pay for the longer set-up and reduction.
  if (n < 2 * kStride) return Fold128Kernel(reg, b, n, k);

  __m256i x[kRegs];
  x[0] =
      _mm256_xor_si256(Take256(b, 0), _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, static_cast<int>(reg)));
#pragma GCC unroll 16
  for (int i = 1; i < kRegs; ++i) x[i] = Take256(b, 32 * i);
  b.Skip(kStride);
  n -= kStride;
  // Each register moves kStride bytes = 2048 bits ahead per step.
  static_assert(kStride * 8 == 2048);
  const __m256i stride = Pair256(k.by2048);
  for (; n >= kStride; b.Skip(kStride), n -= kStride)
#pragma GCC unroll 16
    for (int i = 0; i < kRegs; ++i)
      x[i] = _mm256_xor_si256(Fold256(x[i], stride), Take256(b, 32 * i));

  // Registers onto their successor (256 bits on), then whole registers.
  const __m256i k256 = Pair256(k.by256);
#pragma GCC unroll 16
  for (int i = 0; i < kRegs - 1; ++i) x[i + 1] = _mm256_xor_si256(x[i + 1], Fold256(x[i], k256));
  __m256i acc = x[kRegs - 1];
  for (; n >= 32; b.Skip(32), n -= 32) acc = _mm256_xor_si256(Fold256(acc, k256), Take256(b, 0));

  // The low lane lies 128 bits before the high lane.
  const __m128i last = _mm_xor_si128(Fold128(_mm256_castsi256_si128(acc), Pair128(k.by128)),
                                     _mm256_extracti128_si256(acc, 1));
  return Finish128(last, b, n, k);
}

}  // namespace

std::uint32_t FoldVpclmulAvx2(std::uint32_t reg, const std::uint8_t* p, std::size_t n,
                              const FoldConstants& k) {
  return Fold(reg, Bytes{p}, n, k);
}

void ClearUpperHalves() { _mm256_zeroupper(); }

}  // namespace zk::crc::detail
