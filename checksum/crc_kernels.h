#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zk::crc {

// The register updates of the two CRCs. Both work on the reflected register
// itself: the caller applies the preset (0xFFFFFFFF / 0xFFFF) and the final
// XOR.
//
// CRC-32 is ISA-L's (crc32_gzip_refl, with its own choice of instructions):
// it measured at least as fast as the widest folding kernel below
// (bench/README.md). ISA-L has no CRC of the CRC-16's polynomial, so the
// kernels below serve CRC-16.
enum class Kernel {
  Bytewise,       // the reference: one table lookup per byte
  Slice16,        // portable, 16 bytes per step
  Pclmul,         // carry-less multiply folding, 128-bit
  VpclmulAvx2,    // 256-bit folding
  VpclmulAvx512,  // 512-bit folding
};

bool KernelSupported(Kernel kernel);
// The kernel in use: the fastest supported one, unless forced.
Kernel ActiveKernel();
// For tests and benchmarks; nothing restores the automatic choice.
void ForceKernel(std::optional<Kernel> kernel);
const char* KernelName(Kernel kernel);

// CRC-32/ISO-HDLC register update (polynomial 0xEDB88320).
std::uint32_t Crc32Update(std::uint32_t reg, const void* data, std::size_t n);
// CRC-16/MCRF4XX register update (polynomial 0x8408).
std::uint16_t Crc16Update(std::uint16_t reg, const void* data, std::size_t n);

// The same with an explicit kernel (must be supported).
std::uint16_t Crc16UpdateWith(Kernel kernel, std::uint16_t reg, const void* data, std::size_t n);

}  // namespace zk::crc
