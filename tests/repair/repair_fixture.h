#pragma once

// Reference builders for the block repair tests: the info and repair file
// layouts written out byte by byte, independent of the code under test.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/reference.h"

namespace zk::test {

inline std::string Le16(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string Le32(std::uint32_t v) {
  return Le16(static_cast<std::uint16_t>(v)) + Le16(static_cast<std::uint16_t>(v >> 16));
}
inline std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return v;
}
inline std::uint16_t U16At(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                    (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

constexpr std::size_t kBlock = 65536;

// A CRC-32 register that also takes long runs of zero bytes without reading
// them: appending a zero byte is a linear map of the register, a 32 x 32
// matrix over GF(2), so n zero bytes are the powers of two of that matrix
// picked by the bits of n. For files of gigabytes that are almost all holes.
class Crc32Register {
 public:
  void Bytes(std::string_view data) {
    for (unsigned char b : data) reg_ = Step(reg_ ^ b);
  }
  void Zeros(std::uint64_t n) {
    for (int k = 0; n != 0; ++k, n >>= 1)
      if (n & 1) reg_ = Apply(Powers()[k], reg_);
  }
  std::uint32_t Crc() const { return reg_ ^ 0xFFFFFFFFu; }

 private:
  using Matrix = std::array<std::uint32_t, 32>;  // column j: the image of bit j

  // One byte of the bitwise definition, the byte already XORed in.
  static std::uint32_t Step(std::uint32_t reg) {
    for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    return reg;
  }
  static std::uint32_t Apply(const Matrix& m, std::uint32_t v) {
    std::uint32_t out = 0;
    for (int j = 0; v != 0; ++j, v >>= 1)
      if (v & 1) out ^= m[j];
    return out;
  }
  // Powers()[k]: the register map of 2^k zero bytes.
  static const std::array<Matrix, 64>& Powers() {
    static const std::array<Matrix, 64> powers = [] {
      std::array<Matrix, 64> p{};
      for (int j = 0; j < 32; ++j) p[0][j] = Step(1u << j);
      for (int k = 1; k < 64; ++k)
        for (int j = 0; j < 32; ++j) p[k][j] = Apply(p[k - 1], p[k - 1][j]);
      return p;
    }();
    return powers;
  }

  std::uint32_t reg_ = 0xFFFFFFFFu;
};

// A name field: the bytes, zero-padded to 256.
inline std::string NameField(const std::string& name) {
  return name + std::string(256 - name.size(), '\0');
}

enum class InfoForm { Zkc32, Zkc32WithoutSelfCrc, Zkc64, Zkc };

// An info file in one of the CRC-32 forms for a file of `size` bytes whose
// block entries are `entries`: for files too large to hold, whose entries
// the test works out without reading them. "zkc64" splits S: its low half
// where "zkc32" has S, its high half right after the magic.
inline std::string InfoBytes(InfoForm form, const std::string& name, std::uint64_t size,
                             const std::vector<std::uint32_t>& entries) {
  if (form == InfoForm::Zkc) throw std::logic_error("the CRC-16 form is built from the data");
  const bool wide = form == InfoForm::Zkc64;
  std::string out = wide ? "zkc64" : "zkc32";
  out += Le32(wide ? static_cast<std::uint32_t>(size >> 32) : 0) + '\0';
  out += Le32(static_cast<std::uint32_t>(size)) + '\0' + static_cast<char>(name.size()) +
         NameField(name);
  for (std::uint32_t entry : entries) out += Le32(entry);
  if (form != InfoForm::Zkc32WithoutSelfCrc) out += Le32(RefCrc32(out));
  return out;
}

// An info file describing `data` under the recorded name `name`.
inline std::string InfoBytes(InfoForm form, const std::string& name, const std::string& data) {
  if (form == InfoForm::Zkc) {
    std::string out = std::string("ZKC\0\0", 5) + std::string(5, '\0') +
                      Le32(static_cast<std::uint32_t>(data.size())) + '\0' +
                      static_cast<char>(name.size()) + NameField(name);
    for (std::size_t at = 0; at < data.size(); at += kBlock)
      out += Le16(RefCrc16(std::string_view(data).substr(at, kBlock)));
    return out;
  }
  std::vector<std::uint32_t> entries;
  for (std::size_t i = 0; i <= data.size() / kBlock; ++i)
    entries.push_back(
        RefCrc32(std::string_view(data).substr(std::min(i * kBlock, data.size()), kBlock)));
  return InfoBytes(form, name, data.size(), entries);
}

struct Record {
  std::uint64_t offset;
  std::string data;
};

enum class RepairForm { Zkr32, Zkr32WithoutSelfCrc, Zkr64, Zkr2 };

// A repair file with the records `records`, each at its fixed stride.
// "zkr64" splits what outgrows its field: S as "zkc64" does, R - 1 into
// bytes 16 and 22, each record's block offset into bytes 0 and 4 of its
// head (48 bits). The other forms take the low halves.
inline std::string RepairBytes(RepairForm form, std::uint64_t size, const std::string& name,
                               std::uint32_t whole_crc, const std::vector<Record>& records) {
  const bool crc32 = form != RepairForm::Zkr2;
  const bool wide = form == RepairForm::Zkr64;
  const std::uint64_t last = records.size() - 1;
  std::string out = !crc32 ? std::string("ZKR2\0", 5) : wide ? "zkr64" : "zkr32";
  out += Le32(wide ? static_cast<std::uint32_t>(size >> 32) : 0) + '\0';
  out += Le32(static_cast<std::uint32_t>(size)) + '\0' + static_cast<char>(name.size());
  out += Le16(static_cast<std::uint16_t>(last));
  out += crc32 ? Le32(whole_crc) + Le16(wide ? static_cast<std::uint16_t>(last >> 16) : 0) +
                     std::string(8, '\0')
               : Le16(static_cast<std::uint16_t>(whole_crc)) + std::string(12, '\0');
  out += NameField(name);
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::uint64_t offset = records[r].offset;
    out.resize(288 + 65552 * r, '\0');
    out += Le32(static_cast<std::uint32_t>(offset)) +
           Le16(wide ? static_cast<std::uint16_t>(offset >> 32) : 0) +
           Le32(static_cast<std::uint32_t>(records[r].data.size())) + std::string(6, '\0');
    out += records[r].data;
  }
  if (form == RepairForm::Zkr32 || form == RepairForm::Zkr64) out += Le32(RefCrc32(out));
  return out;
}

// The records that repair `damaged_blocks` of `good`, in block order.
inline std::vector<Record> RecordsOf(const std::string& good,
                                     const std::vector<std::size_t>& blocks) {
  std::vector<Record> records;
  for (std::size_t i : blocks) records.push_back({i * kBlock, good.substr(i * kBlock, kBlock)});
  return records;
}

// A copy of `good` with one byte changed in each of `blocks`.
inline std::string Damage(std::string good, const std::vector<std::size_t>& blocks) {
  for (std::size_t i : blocks) {
    std::size_t at = std::min(i * kBlock + 1234, good.size() - 1);
    if (at < i * kBlock) throw std::logic_error("block beyond the data");
    good[at] = static_cast<char>(good[at] ^ 0x5A);
  }
  return good;
}

// A file of `size` zero bytes that takes no room on disk.
inline void MakeSparseFile(const std::string& path, std::int64_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::ftruncate(fd, size) != 0) throw std::runtime_error("sparse file: " + path);
  ::close(fd);
}

// Writes `bytes` at `offset` of an existing file.
inline void WriteAt(const std::string& path, std::int64_t offset, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("write: " + path);
  ::close(fd);
}

// Reads `n` bytes at `offset`.
inline std::string ReadAt(const std::string& path, std::int64_t offset, std::size_t n) {
  std::string out(n, '\0');
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("open: " + path);
  ssize_t got = ::pread(fd, out.data(), n, offset);
  ::close(fd);
  out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return out;
}

// Every file of a folder with its bytes: what a run left on disk.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string bytes;
    if (entry.is_regular_file()) bytes = ReadAt(entry.path().string(), 0, entry.file_size());
    files[entry.path().filename().string()] = bytes;
  }
  return files;
}

// Positions as the bar showed them: repeated settings of the same value
// collapse into one.
inline std::vector<std::int64_t> Distinct(const std::vector<std::int64_t>& positions) {
  std::vector<std::int64_t> out;
  for (std::int64_t p : positions)
    if (out.empty() || out.back() != p) out.push_back(p);
  return out;
}

}  // namespace zk::test
