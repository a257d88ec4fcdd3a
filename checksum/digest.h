#pragma once

// A digest: a sum over bytes that arrive in pieces, in their order, ending
// with a value. The reading pipeline (file_pass.h, file_sums.h) knows digests
// only through this interface, so that a new way of summing plugs in by
// implementing it, whatever it is: the CRCs of the program, or a hash.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace zk {

// The value a digest ends with: its bytes in the order its definition
// writes them (a CRC most significant byte first), up to 64 of them.
class DigestValue {
 public:
  static constexpr std::size_t kMaxBytes = 64;

  DigestValue() = default;
  explicit DigestValue(std::span<const std::uint8_t> bytes);

  std::span<const std::uint8_t> Bytes() const { return {bytes_.data(), size_}; }
  // Two upper-case hexadecimal digits a byte, leading zeros included: a
  // CRC as every list and tag writes it.
  std::string HexText() const;
  bool operator==(const DigestValue& other) const;

 private:
  // A value lives in place, without an allocation: a run over thousands of
  // small files makes one a file, a pass over a large one one a chunk. The
  // bytes beyond `size_` are never read, so nothing fills them.
  std::uint8_t size_ = 0;
  std::array<std::uint8_t, kMaxBytes> bytes_;
};

// One running sum. Begun by DigestKind::Start over no bytes; used by one
// thread at a time.
class Digest {
 public:
  virtual ~Digest() = default;
  virtual void Update(const std::uint8_t* bytes, std::size_t n) = 0;
  // The value over the bytes since the start, or since the last Finish:
  // the digest starts over on new bytes, so that one digest serves file
  // after file.
  virtual DigestValue Finish() = 0;
};

// A kind of digest, shared by every thread that sums with it: it holds no
// state of a sum. Kinds are constants that live as long as the program,
// never deleted through this interface, so that a kind can be a read-only
// constant object.
class DigestKind {
 public:
  virtual std::unique_ptr<Digest> Start() const = 0;

  // Whether the value of the bytes A B follows from the values of A and of
  // B and B's length (a CRC: crc_combine.h). Only then are the stretches
  // of a large file summed on several threads at once and laid together;
  // a digest that does not combine (a hash) sums a file front to back on
  // one thread.
  virtual bool Combines() const { return false; }
  // The value of A B; called only where Combines holds.
  virtual DigestValue Combine(const DigestValue& a, const DigestValue& b,
                              std::uint64_t b_length) const;
  // The value over bytes in memory, in one piece.
  DigestValue Of(std::span<const std::uint8_t> bytes) const;
  // The value over no bytes: the start of a combination.
  DigestValue Empty() const { return Of({}); }

 protected:
  constexpr DigestKind() = default;
  ~DigestKind() = default;
};

}  // namespace zk
