#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zk {

// The block repair's working state. It outlives a drop, as the window's
// fields always have; the front ends own one each and hand it to the three
// steps.
struct RepairState {
  // Block indices are 16-bit in the formats: entries 0 to 65535 are
  // reachable, plus the design's spare entry.
  static constexpr std::size_t kBlockTableSize = 65537;

  // The damaged file's size as recorded in an info or repair file.
  std::uint32_t RecordedSize = 0;
  // Block CRCs read from an info file ("zkc32" / older "ZKC").
  std::vector<std::uint32_t> BlockCrc32 = std::vector<std::uint32_t>(kBlockTableSize);
  std::vector<std::uint16_t> BlockCrc16 = std::vector<std::uint16_t>(kBlockTableSize);
};

}  // namespace zk
