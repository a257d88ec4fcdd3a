#include "checksum/crc_kernels.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace zk::crc {
namespace {

// Bit-by-bit definitions of the two registers, independent of every table.
std::uint32_t BitCrc32(std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    reg ^= p[i];
    for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320 : reg >> 1;
  }
  return reg;
}

std::uint16_t BitCrc16(std::uint16_t reg, const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    reg ^= p[i];
    for (int k = 0; k < 8; ++k)
      reg = static_cast<std::uint16_t>((reg & 1) ? (reg >> 1) ^ 0x8408 : reg >> 1);
  }
  return reg;
}

// Random bytes between two inaccessible pages: a kernel that reads one byte
// before the start or after the end of what it was given crashes.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    size_ = (size + page - 1) / page * page;
    total_ = size_ + 2 * page;
    void* base =
        ::mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<std::uint8_t*>(base);
    if (::mprotect(base_, page, PROT_NONE) != 0 ||
        ::mprotect(base_ + page + size_, page, PROT_NONE) != 0)
      throw std::runtime_error("mprotect failed");
    data_ = base_ + page;
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < size_; ++i) data_[i] = static_cast<std::uint8_t>(rng());
  }
  ~GuardedBuffer() { ::munmap(base_, total_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  std::size_t size() const { return size_; }
  // n bytes that start right after the front guard page, plus offset.
  const std::uint8_t* AtFront(std::size_t offset) const { return data_ + offset; }
  // n bytes that end right before the back guard page, minus offset.
  const std::uint8_t* AtBack(std::size_t n, std::size_t offset) const {
    return data_ + size_ - n - offset;
  }

 private:
  std::uint8_t* base_ = nullptr;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t total_ = 0;
};

constexpr std::size_t kMaxLength = 300 * 1024;

const GuardedBuffer& SharedBuffer() {
  static const GuardedBuffer buffer(kMaxLength + 4096);
  return buffer;
}

class CrcKernelTest : public testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (!KernelSupported(GetParam()))
      GTEST_SKIP() << "this CPU lacks the instructions of kernel " << KernelName(GetParam());
  }
  void TearDown() override { ForceKernel(std::nullopt); }

  // Compares both checksums of one run of bytes with the bit-by-bit
  // registers, from a register that is not the preset: CRC-16 with the
  // kernel, CRC-32 with ISA-L, whatever the kernel.
  void ExpectBoth(const std::uint8_t* p, std::size_t n, std::uint32_t reg) {
    const auto reg16 = static_cast<std::uint16_t>(reg);
    EXPECT_EQ(Crc32Update(reg, p, n), BitCrc32(reg, p, n));
    EXPECT_EQ(Crc16UpdateWith(GetParam(), reg16, p, n), BitCrc16(reg16, p, n));
  }
};

TEST_P(CrcKernelTest, CheckValues) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc32Update(0xFFFFFFFF, text.data(), text.size()) ^ 0xFFFFFFFF, 0xCBF43926u);
  EXPECT_EQ(Crc16UpdateWith(GetParam(), 0xFFFF, text.data(), text.size()), 0x6F91);
  // No bytes leave the register as it is.
  EXPECT_EQ(Crc32Update(0x12345678, text.data(), 0), 0x12345678u);
  EXPECT_EQ(Crc16UpdateWith(GetParam(), 0x1234, nullptr, 0), 0x1234);
}

// Every length up to a few strides of the widest kernel, so that each switch
// between main loop, single-register loop, 16-byte blocks and table tail is
// crossed, at both guard pages.
TEST_P(CrcKernelTest, EveryShortLengthAtBothGuards) {
  const GuardedBuffer& buffer = SharedBuffer();
  std::mt19937 rng(11);
  for (std::size_t n = 0; n <= 1100; ++n) {
    SCOPED_TRACE(testing::Message() << "length " << n);
    const auto reg = static_cast<std::uint32_t>(rng());
    ExpectBoth(buffer.AtFront(n % 64), n, reg);
    ExpectBoth(buffer.AtBack(n, 0), n, reg);
  }
}

TEST_P(CrcKernelTest, RandomLengthsAndOffsets) {
  const GuardedBuffer& buffer = SharedBuffer();
  std::mt19937 rng(12);
  std::uniform_int_distribution<std::size_t> length(0, kMaxLength);
  std::uniform_int_distribution<std::size_t> offset(0, 4095);
  for (int i = 0; i < 60; ++i) {
    const std::size_t n = length(rng);
    const std::size_t off = offset(rng);
    const auto reg = static_cast<std::uint32_t>(rng());
    SCOPED_TRACE(testing::Message() << "length " << n << " offset " << off);
    // Half of the runs end right at the back guard page.
    ExpectBoth(i % 2 ? buffer.AtBack(n, 0) : buffer.AtFront(off), n, reg);
  }
}

// A run cut into consecutive calls gives the register of the whole run.
TEST_P(CrcKernelTest, ArbitrarySplits) {
  const GuardedBuffer& buffer = SharedBuffer();
  std::mt19937 rng(13);
  std::uniform_int_distribution<std::size_t> length(0, kMaxLength);
  for (int i = 0; i < 30; ++i) {
    const std::size_t n = length(rng);
    const std::uint8_t* p = buffer.AtBack(n, rng() % 2 ? 0 : rng() % 4096);
    std::vector<std::size_t> cuts = {0, n};
    const int pieces = static_cast<int>(rng() % 12);
    for (int c = 0; c < pieces; ++c) cuts.push_back(n == 0 ? 0 : rng() % n);
    // Some pieces shorter than a 16-byte block.
    if (n > 10) {
      const std::size_t at = rng() % (n - 3);
      cuts.insert(cuts.end(), {at, at + 3});
    }
    std::sort(cuts.begin(), cuts.end());

    std::uint32_t reg32 = 0xFFFFFFFF;
    std::uint16_t reg16 = 0xFFFF;
    for (std::size_t c = 1; c < cuts.size(); ++c) {
      reg32 = Crc32Update(reg32, p + cuts[c - 1], cuts[c] - cuts[c - 1]);
      reg16 = Crc16UpdateWith(GetParam(), reg16, p + cuts[c - 1], cuts[c] - cuts[c - 1]);
    }
    SCOPED_TRACE(testing::Message() << "length " << n << " in " << cuts.size() - 1 << " calls");
    EXPECT_EQ(reg32, BitCrc32(0xFFFFFFFF, p, n));
    EXPECT_EQ(reg16, BitCrc16(0xFFFF, p, n));
  }
}

// The default entry points use the forced kernel.
TEST_P(CrcKernelTest, ForcedKernelServesTheDefaultEntryPoints) {
  ForceKernel(GetParam());
  EXPECT_EQ(ActiveKernel(), GetParam());
  const GuardedBuffer& buffer = SharedBuffer();
  const std::uint8_t* p = buffer.AtFront(5);
  EXPECT_EQ(Crc32Update(0xFFFFFFFF, p, 70000), BitCrc32(0xFFFFFFFF, p, 70000));
  EXPECT_EQ(Crc16Update(0xFFFF, p, 70000), BitCrc16(0xFFFF, p, 70000));
}

INSTANTIATE_TEST_SUITE_P(AllKernels, CrcKernelTest,
                         testing::Values(Kernel::Bytewise, Kernel::Slice16, Kernel::Pclmul,
                                         Kernel::VpclmulAvx2, Kernel::VpclmulAvx512),
                         [](const testing::TestParamInfo<Kernel>& info) {
                           std::string name = KernelName(info.param);
                           std::erase(name, '-');
                           return name;
                         });

TEST(CrcKernelDispatch, AutomaticChoiceIsTheFastestSupported) {
  ForceKernel(std::nullopt);
  const Kernel active = ActiveKernel();
  EXPECT_TRUE(KernelSupported(active));
  EXPECT_NE(active, Kernel::Bytewise);
  // Nothing the CPU offers ranks above the automatic choice.
  const Kernel faster[] = {Kernel::VpclmulAvx512, Kernel::VpclmulAvx2, Kernel::Pclmul};
  for (Kernel k : faster) {
    if (k == active) break;
    EXPECT_FALSE(KernelSupported(k)) << KernelName(k) << " is supported but not chosen";
  }
}

}  // namespace
}  // namespace zk::crc
