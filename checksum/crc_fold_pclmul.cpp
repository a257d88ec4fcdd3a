// Compiled with -mpclmul -msse4.1 only.

#include "checksum/crc_fold.h"
#include "checksum/crc_fold_x86.h"

namespace zk::crc::detail {

std::uint32_t FoldPclmul(std::uint32_t reg, const std::uint8_t* p, std::size_t n,
                         const FoldConstants& k) {
  return Fold128Kernel(reg, Bytes{p}, n, k);
}

}  // namespace zk::crc::detail
