#pragma once

// The folding kernels, one per instruction set, each in a file compiled for
// that set alone. They take a register and a run of whole 16-byte blocks (n a
// multiple of 16, at least 16) and return the register after it; the caller
// handles the bytes after the last block with a table. Only call them when
// KernelSupported says the CPU has the instructions.

#include <cstddef>
#include <cstdint>

#include "checksum/crc_fold_constants.h"

namespace zk::crc::detail {

std::uint32_t FoldPclmul(std::uint32_t reg, const std::uint8_t* p, std::size_t n,
                         const FoldConstants& k);
std::uint32_t FoldVpclmulAvx2(std::uint32_t reg, const std::uint8_t* p, std::size_t n,
                              const FoldConstants& k);
std::uint32_t FoldVpclmulAvx512(std::uint32_t reg, const std::uint8_t* p, std::size_t n,
                                const FoldConstants& k);

// Clears the upper halves of the vector registers (vzeroupper). Only where
// the CPU has AVX.
void ClearUpperHalves();

}  // namespace zk::crc::detail
