#include "checksum/crc_combine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/reference.h"

namespace zk {
namespace {

using test::RandomBytes;
using test::RefCrc16;
using test::RefCrc32;

// Every split of the data must give the CRC of the whole from the CRCs of
// the two parts; lengths around the 64 KiB block and odd ones.
TEST(CrcCombine, EqualsTheCrcOfTheConcatenation) {
  const std::string data = RandomBytes(300000, 42);
  const std::string_view all(data);
  for (std::size_t len_b : {0u, 1u, 2u, 3u, 7u, 100u, 65535u, 65536u, 65537u, 131072u, 160001u}) {
    for (std::size_t len_a : {0u, 1u, 65536u, 70000u}) {
      const std::string_view a = all.substr(0, len_a);
      const std::string_view b = all.substr(len_a, len_b);
      const std::string_view ab = all.substr(0, len_a + len_b);
      EXPECT_EQ(Crc32Combine(RefCrc32(a), RefCrc32(b), len_b), RefCrc32(ab))
          << len_a << "+" << len_b;
      EXPECT_EQ(Crc16Combine(RefCrc16(a), RefCrc16(b), len_b), RefCrc16(ab))
          << len_a << "+" << len_b;
    }
  }
}

// Folding block CRCs one after the other, as a whole-file CRC is put
// together from per-block CRCs: by each width's own function, and by the
// width-generic entry points from EmptyCrc on.
TEST(CrcCombine, FoldsBlockByBlock) {
  for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200000u, 262144u}) {
    const std::string data = RandomBytes(size, static_cast<unsigned>(size) + 3);
    std::uint32_t crc32 = RefCrc32("");
    std::uint16_t crc16 = RefCrc16("");
    std::uint32_t by_width32 = EmptyCrc(CrcWidth::Crc32);
    std::uint32_t by_width16 = EmptyCrc(CrcWidth::Crc16);
    for (std::size_t at = 0; at < size; at += 65536) {
      const std::string_view block = std::string_view(data).substr(at, 65536);
      crc32 = Crc32Combine(crc32, RefCrc32(block), block.size());
      crc16 = Crc16Combine(crc16, RefCrc16(block), block.size());
      by_width32 = CrcCombine(CrcWidth::Crc32, by_width32, RefCrc32(block), block.size());
      by_width16 = CrcCombine(CrcWidth::Crc16, by_width16, RefCrc16(block), block.size());
    }
    EXPECT_EQ(crc32, RefCrc32(data)) << size;
    EXPECT_EQ(crc16, RefCrc16(data)) << size;
    EXPECT_EQ(by_width32, RefCrc32(data)) << size;
    EXPECT_EQ(by_width16, RefCrc16(data)) << size;
  }
}

// Lengths far beyond what a test can read (files of many GiB): combining is
// associative, CRC(A (B C)) = CRC((A B) C), which holds only when carrying
// a register through n zero bytes is done right for every n.
TEST(CrcCombine, IsAssociativeForHugeLengths) {
  const std::uint64_t lengths[] = {1, 65536, (std::uint64_t{1} << 32) + 7,
                                   (std::uint64_t{1} << 47) - 1};
  const std::uint32_t a = 0x12345678u, b = 0x9ABCDEF0u, c = 0x0F1E2D3Cu;
  for (std::uint64_t lb : lengths) {
    for (std::uint64_t lc : lengths) {
      EXPECT_EQ(Crc32Combine(Crc32Combine(a, b, lb), c, lc),
                Crc32Combine(a, Crc32Combine(b, c, lc), lb + lc))
          << lb << " " << lc;
      EXPECT_EQ(Crc16Combine(Crc16Combine(0x1234, 0x5678, lb), 0x9ABC, lc),
                Crc16Combine(0x1234, Crc16Combine(0x5678, 0x9ABC, lc), lb + lc))
          << lb << " " << lc;
    }
  }
}

}  // namespace
}  // namespace zk
