/*
 * Sums bytes into a CRC register that lives across Update calls, and hands the result out as a
 * big-endian DigestValue. Values of adjacent pieces are joined by turning them back into integers,
 * combining those and packing the result again. Both kinds are constants that hold only a width;
 * the running state is in the sum that Start creates.
 */
#include "checksum/crc_digest.h"

#include "checksum/crc_combine.h"
#include "checksum/crc_kernels.h"

namespace zk {

namespace {

// Both registers are kept reflected, as the kernels take them; the preset
// and the final XOR are the CRC's own (CRC-16/MCRF4XX has none).
class CrcSum final : public Digest {
 public:
  explicit CrcSum(CrcWidth width) : width_(width) { Restart(); }

  void Update(const std::uint8_t* bytes, std::size_t n) override {
    if (width_ == CrcWidth::Crc32)
      reg_ = crc::Crc32Update(reg_, bytes, n);
    else
      reg_ = crc::Crc16Update(static_cast<std::uint16_t>(reg_), bytes, n);
  }

  DigestValue Finish() override {
    // With no bytes summed this gives 0 for CRC-32 and FFFF for CRC-16, the same as EmptyCrc.
    const std::uint32_t crc = width_ == CrcWidth::Crc32 ? reg_ ^ 0xFFFFFFFFu : reg_;
    // The preset goes back only after the result is taken, so the same object can sum another
    // stream.
    Restart();
    return CrcValue(crc, width_);
  }

 private:
  void Restart() { reg_ = width_ == CrcWidth::Crc32 ? 0xFFFFFFFFu : 0xFFFFu; }

  CrcWidth width_;
  std::uint32_t reg_ = 0;
};

class CrcKind final : public DigestKind {
 public:
  explicit constexpr CrcKind(CrcWidth width) : width_(width) {}

  std::unique_ptr<Digest> Start() const override { return std::make_unique<CrcSum>(width_); }
  bool Combines() const override { return true; }
  DigestValue Combine(const DigestValue& a, const DigestValue& b,
                      std::uint64_t b_length) const override {
    return CrcValue(CrcCombine(width_, CrcOf(a), CrcOf(b), b_length), width_);
  }

 private:
  CrcWidth width_;
};

constexpr CrcKind kCrc32{CrcWidth::Crc32};
constexpr CrcKind kCrc16{CrcWidth::Crc16};

}  // namespace

const DigestKind& CrcDigest(CrcWidth width) {
  return width == CrcWidth::Crc32 ? static_cast<const DigestKind&>(kCrc32) : kCrc16;
}

std::uint32_t CrcOf(const DigestValue& value) {
  std::uint32_t crc = 0;
  // The first byte ends up highest: 12 34 gives 0x1234, leaving the upper half zero for a CRC-16.
  for (const std::uint8_t byte : value.Bytes()) crc = crc << 8 | byte;
  return crc;
}

DigestValue CrcValue(std::uint32_t crc, CrcWidth width) {
  const std::uint8_t wide[] = {static_cast<std::uint8_t>(crc >> 24),
                               static_cast<std::uint8_t>(crc >> 16),
                               static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
  // A CRC-16 keeps only the two low bytes: 0x0000ABCD becomes AB CD.
  return DigestValue(width == CrcWidth::Crc32 ? std::span(wide) : std::span(wide).last(2));
}

}  // namespace zk
