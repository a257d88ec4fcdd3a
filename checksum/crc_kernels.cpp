#include "checksum/crc_kernels.h"

#include <isa-l/crc.h>

#include <array>

#include "checksum/crc_fold.h"
#include "checksum/crc_tables.h"

namespace zk::crc {

namespace {

// --- Slice-by-16 -----------------------------------------------------------
//
// Table 0 is the byte-wise table; table j maps a byte to its effect on the
// register after it has travelled through j further zero bytes:
//   T[j][i] = (T[j-1][i] >> 8) ^ T[0][T[j-1][i] & 0xFF].
// One step folds 16 bytes: byte b of the step (0 first) goes through table
// 15 - b. CRC-16 runs on a 32-bit register whose high half stays zero.

using SliceTables = std::array<std::array<std::uint32_t, 256>, 16>;

consteval SliceTables MakeSliceTables(std::uint32_t reflected_poly) {
  SliceTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t v = i;
    for (int k = 0; k < 8; ++k) v = (v & 1) ? (v >> 1) ^ reflected_poly : v >> 1;
    t[0][i] = v;
  }
  for (int j = 1; j < 16; ++j)
    for (int i = 0; i < 256; ++i) t[j][i] = (t[j - 1][i] >> 8) ^ t[0][t[j - 1][i] & 0xFF];
  return t;
}

constexpr SliceTables kSlice16 = MakeSliceTables(0x8408);

// Little-endian 32-bit load whatever the host's byte order; compilers turn it
// into one load on little-endian machines.
inline std::uint32_t Load32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint32_t Slice16Update(const SliceTables& t, std::uint32_t reg, const std::uint8_t* p,
                            std::size_t n) {
  for (; n >= 16; p += 16, n -= 16) {
    const std::uint32_t a = Load32(p) ^ reg;
    const std::uint32_t b = Load32(p + 4);
    const std::uint32_t c = Load32(p + 8);
    const std::uint32_t d = Load32(p + 12);
    reg = t[15][a & 0xFF] ^ t[14][a >> 8 & 0xFF] ^ t[13][a >> 16 & 0xFF] ^ t[12][a >> 24] ^
          t[11][b & 0xFF] ^ t[10][b >> 8 & 0xFF] ^ t[9][b >> 16 & 0xFF] ^ t[8][b >> 24] ^
          t[7][c & 0xFF] ^ t[6][c >> 8 & 0xFF] ^ t[5][c >> 16 & 0xFF] ^ t[4][c >> 24] ^
          t[3][d & 0xFF] ^ t[2][d >> 8 & 0xFF] ^ t[1][d >> 16 & 0xFF] ^ t[0][d >> 24];
  }
  for (; n > 0; ++p, --n) reg = t[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
  return reg;
}

// --- Folding ---------------------------------------------------------------

using FoldFn = std::uint32_t (*)(std::uint32_t, const std::uint8_t*, std::size_t,
                                 const detail::FoldConstants&);

FoldFn FoldFor(Kernel kernel) {
#if defined(ZK_X86_KERNELS)
  switch (kernel) {
    case Kernel::Pclmul:
      return detail::FoldPclmul;
    case Kernel::VpclmulAvx2:
      return detail::FoldVpclmulAvx2;
    case Kernel::VpclmulAvx512:
      return detail::FoldVpclmulAvx512;
    default:
      break;
  }
#endif
  (void)kernel;
  return nullptr;
}

// Below this length the set-up and the final reduction of the folding
// kernels cost more than the table does.
constexpr std::size_t kFoldMin = 64;

// Every kernel but the byte-wise one, for the polynomial whose tables and
// folding constants are given. The folding kernels take the whole 16-byte
// blocks, the table the rest.
std::uint32_t Update(Kernel kernel, const SliceTables& slice,
                     const detail::FoldConstants& constants, std::uint32_t reg,
                     const std::uint8_t* p, std::size_t n) {
  const FoldFn fold = FoldFor(kernel);
  if (fold != nullptr && n >= kFoldMin) {
    const std::size_t blocks = n & ~std::size_t{15};
    reg = fold(reg, p, blocks, constants);
    p += blocks;
    n -= blocks;
  }
  return Slice16Update(slice, reg, p, n);
}

std::uint16_t Bytewise16(std::uint16_t reg, const std::uint8_t* p, std::size_t n) {
  for (; n > 0; ++p, --n)
    reg = static_cast<std::uint16_t>(Crc16Table[(reg ^ *p) & 0xFF] ^ (reg >> 8));
  return reg;
}

// --- Dispatch --------------------------------------------------------------

constexpr Kernel kFastestFirst[] = {Kernel::VpclmulAvx512, Kernel::VpclmulAvx2, Kernel::Pclmul,
                                    Kernel::Slice16};

Kernel BestKernel() {
  for (Kernel k : kFastestFirst)
    if (KernelSupported(k)) return k;
  return Kernel::Slice16;
}

// Chosen once, on first use; a forced kernel replaces it until the next
// ForceKernel.
Kernel& Active() {
  static Kernel active = BestKernel();
  return active;
}

}  // namespace

bool KernelSupported(Kernel kernel) {
  switch (kernel) {
    case Kernel::Bytewise:
    case Kernel::Slice16:
      return true;
#if defined(ZK_X86_KERNELS)
    // Each check names every instruction set its file is compiled with.
    case Kernel::Pclmul:
      return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    case Kernel::VpclmulAvx2:
      return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1") &&
             __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
    case Kernel::VpclmulAvx512:
      return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1") &&
             __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq") &&
             __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("avx512bw");
#endif
    default:
      return false;
  }
}

Kernel ActiveKernel() { return Active(); }

void ForceKernel(std::optional<Kernel> kernel) { Active() = kernel ? *kernel : BestKernel(); }

const char* KernelName(Kernel kernel) {
  switch (kernel) {
    case Kernel::Bytewise:
      return "bytewise";
    case Kernel::Slice16:
      return "slice16";
    case Kernel::Pclmul:
      return "pclmul";
    case Kernel::VpclmulAvx2:
      return "vpclmul-avx2";
    case Kernel::VpclmulAvx512:
      return "vpclmul-avx512";
  }
  return "?";
}

std::uint16_t Crc16UpdateWith(Kernel kernel, std::uint16_t reg, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (kernel == Kernel::Bytewise) return Bytewise16(reg, p, n);
  return static_cast<std::uint16_t>(Update(kernel, kSlice16, detail::kCrc16Fold, reg, p, n));
}

std::uint32_t Crc32Update(std::uint32_t reg, const void* data, std::size_t n) {
  // ISA-L takes and gives the CRC with the preset and the final XOR
  // applied, that is the complement of the register.
  const std::uint32_t crc = crc32_gzip_refl(~reg, static_cast<const unsigned char*>(data), n);
#if defined(ZK_X86_KERNELS)
  // ISA-L's widest code returns with the upper halves of the vector
  // registers in use. The rest of the program is built for plain x86-64,
  // and its SSE instructions run at a fraction of their speed on some
  // processors until the halves are cleared: the 128-bit kernel measured
  // at half its speed right after ISA-L (bench/README.md), and a run over
  // many small files, one ISA-L call each, a few per cent slower.
  if (__builtin_cpu_supports("avx")) detail::ClearUpperHalves();
#endif
  return ~crc;
}

std::uint16_t Crc16Update(std::uint16_t reg, const void* data, std::size_t n) {
  return Crc16UpdateWith(Active(), reg, data, n);
}

}  // namespace zk::crc
